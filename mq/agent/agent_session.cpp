#include "mq/agent/agent_session.h"

#include <cstdio>
#include <cstring>

#include "mq/core/app.h"
#include "mq/agent/feedback_report.h"
#include "mq/core/failed_logins.h"
#include "mq/core/program_paths.h"
#include "mq/core/file_names.h"
#include "mq/core/general_log.h"
#include "mq/core/log_limits.h"
#include "mq/core/file_registry.h"
#include "mq/core/url_resolve.h"
#include "mq/core/user_name.h"
#include "mq/html/html_engine.h"
#include "mq/text/regex.h"

namespace {

// A new pattern from a dictionary value; null when missing or not compilable.
RegexPtr compiledValue(const SettingsStore& patch, const SettingsStore& dic,
                       const std::u16string& entryName, const char* key) {
  WStringPtr value(lookupDictionary(patch, dic, entryName, key));
  return RegexPtr(value ? compileRegex(value.get()) : nullptr);
}

}  // namespace

void Mailbox::clear() {
  for (const MessageEntry& m : messages)
    if (m.mailFile) deleteScratchFile(m.mailFile);
  messages.clear();
  for (FileID page : listPages) FileRegistry::forgetPage(page);
  listPages.clear();
  listFailed = false;
}

AgentSession::AgentSession() = default;

AgentSession::~AgentSession() {
  endSession();
  reset();
}

void AgentSession::endSession() {
  if (!site.record.held()) return;
  bool keep = !site.quickLoginDisabled && !log.failed && site.record.word(kAccountInbox) &&
              site.record.word(kAccountTrash);
  if (!keep || !FileRegistry::saveAccount(site.userName, site.record.bytes)) {
    FileRegistry::dropAccount(site.userName);
    // The registry knows only the jar of the record it saved last, not this session's.
    if (uint32_t jar = site.record.word(kAccountCookieJar)) deleteScratchFile(jar);
  }
  site.record.release();
}

// A record still held here at a new setup is given up, so that its registry entry
// does not stay marked in use for ever.
void AgentSession::releaseAccount() {
  if (!site.record.held()) return;
  FileRegistry::dropAccount(site.userName);
  site.record.release();
}

void AgentSession::reset() {
  releaseAccount();
  mailbox.clear();
  site.clear();
  log.failed = false;
  log.cause = FailureCause::kNone;
  log.path.clear();
  browser.page = kNoFile;
  resumed = false;
  listMissing = false;
  reportSaved = false;
}

FailureCause AgentSession::failureCause() const {
  return log.cause == FailureCause::kNone ? FailureCause::kTemp : log.cause;
}

bool AgentSession::refuseEarly(FailureCause cause, const std::string& why,
                               const std::string& detail) {
  log.setCause(cause);
  std::string user = loggableText(toNarrowString(site.userName).c_str(), kLoggedUserBytes);
  generalLog(LogLevel::kError, "login of %s refused: %s%s", user.c_str(), why.c_str(),
             detail.c_str());
  return refuse();
}

void AgentSession::keepAsFailedLogin() {
  // The pages of a site session that never reached the mailbox serve no later login.
  FileRegistry::forgetPagesOf(site.userName);
  browser.page = kNoFile;
  if (log.path.empty()) return;
  std::string domain = toNarrowString(site.domain);
  keepFailedLoginLog(log.path, domain);
  log.path.clear();
  if (browser.engine()) browser.engine()->logPath.clear();
  if (reportSaved) keepFailedLoginReport(userReportPath(toNarrowString(site.userName).c_str()), domain);
  reportSaved = false;
}

void AgentSession::logCommand(const char* line) {
  WStringPtr wide(wideFromNarrow(line));
  if (wide) log.info(u">> %s", {wide.get()});
}

// The account record, and a fresh cookie jar unless the registry still holds the
// account's menu page (a quick login then reuses the old jar). Pages cached with an old
// jar belong to a site session that is over, so they go with it.
bool AgentSession::prepareAccount() {
  site.record.bytes = FileRegistry::lockAccount(site.userName, site.password);
  if (!site.record.held()) {
    if (FileRegistry::accountInUse(site.userName))
      return refuseEarly(FailureCause::kInUse, "the account is in use by another session");
    return refuseEarly(FailureCause::kTemp, "no account record (is the scratch folder usable?)");
  }
  if (FileRegistry::menuPageOf(site.userName)) return true;
  if (!freshCookieJar())
    return refuseEarly(FailureCause::kTemp, "no cookie jar (is the scratch folder usable?)");
  return true;
}

bool AgentSession::freshCookieJar() {
  FileRegistry::forgetPagesOf(site.userName);
  uint32_t old = site.record.word(kAccountCookieJar);
  if (old) deleteScratchFile(old);
  site.record.setWord(kAccountCookieJar, 0);
  FileID jar = kNoFile;
  FILE* f = createScratchFile(&jar);
  if (!f) return false;
  bool ok = std::fclose(f) == 0;
  site.record.setWord(kAccountCookieJar, jar);
  return ok;
}

bool AgentSession::compileDictionary(const SettingsStore& patch, const SettingsStore& dic,
                                     const std::u16string& entryName) {
  for (int slot = 0; slot < kDictionarySlots; ++slot) {
    site.patterns[slot] = compiledValue(patch, dic, entryName, kDictionaryKeys[slot]);
    if (!site.patterns[slot]) { log.report(MessageKey::kDicLoadErr); return false; }
  }
  bool on = false;
  if (readFlag(patch, dic, entryName, "ADDRESS_AS_USER", &on)) site.addressAsUser = on;
  on = false;
  if (readFlag(patch, dic, entryName, "DISABLE_QLOGIN", &on)) site.quickLoginDisabled = on;
  on = false;
  if (readFlag(patch, dic, entryName, "DATE_IN_LINK", &on)) site.dateInLink = on;
  site.attachPagePattern = compiledValue(patch, dic, entryName, "ATTACH_PAGE");
  site.checkNewPattern = compiledValue(patch, dic, entryName, "CHECKNEW");
  site.rawMessagePattern = compiledValue(patch, dic, entryName, "RAW_MESSAGE");
  site.htmlBodyPattern = compiledValue(patch, dic, entryName, "HTML_BODY");
  site.loginErrorPattern = compiledValue(patch, dic, entryName, "LOGIN_ERROR");
  return true;
}

bool AgentSession::setup(const char* user, const char* pass) {
  reset();
  log.failed = true;
  static_assert(kMaxUserNameBytes < kUserNameUnits, "a valid user name fits the session");
  size_t userBytes = std::strlen(user), passBytes = std::strlen(pass);
  if (!validUserName(user) || passBytes >= kPasswordUnits || !std::strchr(user, '@'))
    return false;
  narrowToWide(site.userName, user, userBytes);
  narrowToWide(site.password, pass, passBytes);
  const WChar* at = wfindUnit(site.userName, u'@');
  site.domain = at + 1;
  site.account = site.userName;
  site.accountLength = size_t(at - site.userName);
  if (!prepareAccount()) return false;
  if (readDefinitions(user)) return true;
  keepAsFailedLogin();
  return refuse();
}

// The service entry, the log, the messages, the dictionary.
bool AgentSession::readDefinitions(const char* user) {
  SettingsStore entries;
  if (!loadDefinitionFile(entries, kEntryFileName)) {
    log.report(MessageKey::kEntryLoadErr);
    return refuseEarly(FailureCause::kPerm, "the service list cannot be read: ", kEntryFileName);
  }
  std::u16string entryName, url, alias;
  if (lookupEntry(entries, site.domain, &entryName, &url, &alias) != EntryLookup::kFound) {
    log.report(MessageKey::kEntryNotFound);
    std::string domain = loggableText(toNarrowString(site.domain).c_str(), kLoggedUserBytes);
    return refuseEarly(FailureCause::kPerm,
                       std::string("no service is defined in ") + kEntryFileName + " for ", domain);
  }
  if (!alias.empty()) {
    site.aliasTarget.reset(wideDup(alias.c_str()));
    if (!site.aliasTarget) { log.report(MessageKey::kMemoryErr); return false; }
  }
  std::string path = sessionLogPath(user);
  if (path.size() < kLogPathBytes) rotateSessionLogs(path);
  LogEncoding form = App::logUtf16() ? LogEncoding::kUtf16 : LogEncoding::kUtf8;
  if (path.size() >= kLogPathBytes || !createSessionLog(path, form))
    return refuseEarly(FailureCause::kTemp, "the session log cannot be written: ", path);
  log.path = path;
  if (!loadDefinitionFile(log.messages, kErrorTextsFileName)) {
    log.info(u"The message texts %s cannot be read.", {toU16(kErrorTextsFileName).c_str()});
    return refuseEarly(FailureCause::kPerm, "the message texts cannot be read: ",
                       kErrorTextsFileName);
  }
  if (browser.engine()) browser.engine()->logPath = log.path;
  log.info(u"Address: %s", {site.userName});
  site.startUrl.reset(resolveUrl(nullptr, url.c_str()));
  if (!site.startUrl) { log.report(MessageKey::kInvalidUrl); return false; }
  log.info(u"Entry: %s", {site.startUrl.get()});
  SettingsStore patch, dic;
  loadDefinitionFile(patch, patchFilePath(entryName).c_str());
  if (!loadDefinitionFile(dic, kDictionaryFileName)) { log.report(MessageKey::kDicLoadErr); return false; }
  if (!compileDictionary(patch, dic, entryName)) return false;
  log.report(MessageKey::kSetupCompleted);
  log.failed = false;
  return true;
}
