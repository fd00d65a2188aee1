/*
 * Takes a login from user name and password to a session ready for the web login, and winds the
 * session down again. setup() clears earlier state, locks the account record in the registry, then
 * finds the service entry, opens the session log and compiles the site's patterns. The record
 * stays held until endSession() saves or drops it, or until releaseAccount() gives it up at the
 * next setup. log.failed is raised early in setup() and lowered only when the definitions are
 * complete, and endSession() reads it to decide whether the login may be kept.
 */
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

// A new pattern from a dictionary value; null when missing, not compilable, or holding
// an anchor that makes it never match (*why says which, with the value).
RegexPtr compiledValue(const SettingsStore& patch, const SettingsStore& dic,
                       const std::u16string& entryName, const char* key,
                       std::u16string* why = nullptr) {
  WStringPtr value(lookupDictionary(patch, dic, entryName, key));
  RegexPtr r(value ? compileRegex(value.get()) : nullptr);
  // A pattern that compiles but can never match is treated like one that does not compile. *why
  // stays empty for a missing key, which is how compileDictionary() tells an absent optional key
  // from a faulty one.
  if (r && regexHasMisplacedAnchor(r.get())) r.reset();
  if (!r && why && value) *why = value.get();
  return r;
}

// A refused pattern goes into the log by key and value, so that the definition can be
// mended.
void logRefusedPattern(const SessionLog& log, const char* key, const std::u16string& value) {
  WStringPtr wideKey(wideFromNarrow(key));
  if (value.empty())
    log.info(u"Dictionary key %s: missing.", {wideKey.get()});
  else
    log.info(u"Dictionary key %s: the pattern %s does not compile or can never match "
             u"(\"^\" and \"$\" only at its ends).", {wideKey.get(), value.c_str()});
}

// USER_AGENT: printable ASCII within kMaxUserAgentUnits (it becomes a request header
// line); false for any other value. Absent leaves *out empty.
bool readUserAgent(const SettingsStore& patch, const SettingsStore& dic,
                   const std::u16string& entryName, std::string* out) {
  WStringPtr value(lookupDictionary(patch, dic, entryName, "USER_AGENT"));
  out->clear();
  if (!value) return true;
  size_t n = wlen(value.get());
  // An empty value is refused, while an absent one was accepted above.
  if (n == 0 || n > kMaxUserAgentUnits) return false;
  for (size_t i = 0; i < n; ++i) {
    // The range 0x20 to 0x7E leaves out CR and LF, which would end the header line early. On a
    // refusal *out may hold the characters before the bad one, so callers must not use it then.
    if (value.get()[i] < 0x20 || value.get()[i] > 0x7E) return false;
    out->push_back(char(value.get()[i]));
  }
  return true;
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

// endSession() must come first: reset() drops a record that is still held, and the login could
// then no longer be saved.
AgentSession::~AgentSession() {
  endSession();
  reset();
}

void AgentSession::endSession() {
  // Makes a second call harmless: the POP3 side calls this before its last reply and the
  // destructor calls it again, by which time the record has been released.
  if (!site.record.held()) return;
  // A login is worth keeping only if the session did not fail and the record has both its inbox
  // and its trash word set; DISABLE_QLOGIN rules it out altogether.
  bool keep = !site.quickLoginDisabled && !log.failed && site.record.word(kAccountInbox) &&
              site.record.word(kAccountTrash);
  // A failed save takes the same path as a login not to be kept, so the cookie jar does not stay
  // behind without a record that refers to it.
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

// The account is released before site.clear(), because dropping the record needs site.userName.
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

// A failure for which no step set a cause is given as temporary, not as permanent.
FailureCause AgentSession::failureCause() const {
  return log.cause == FailureCause::kNone ? FailureCause::kTemp : log.cause;
}

// Writes to the general log, since the session log may not be open yet. The result is that of
// refuse(), which is false, so callers can return it directly.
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
  // An empty path means the login failed before a session log was created, so there is nothing to
  // keep.
  if (log.path.empty()) return;
  std::string domain = toNarrowString(site.domain);
  keepFailedLoginLog(log.path, domain);
  // The session and the engine each hold the log's path; both are cleared once the log has been
  // handed over, so that neither goes on using it.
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
    // lockAccount() gives no record both for an account in use and for other failures; this second
    // question separates them, so that the client gets the matching cause.
    if (FileRegistry::accountInUse(site.userName))
      return refuseEarly(FailureCause::kInUse, "the account is in use by another session");
    return refuseEarly(FailureCause::kTemp, "no account record (is the scratch folder usable?)");
  }
  if (FileRegistry::menuPageOf(site.userName)) return true;
  if (!freshCookieJar())
    return refuseEarly(FailureCause::kTemp, "no cookie jar (is the scratch folder usable?)");
  return true;
}

// Replaces the account's cookie jar with a new empty scratch file and stores its id in the record.
bool AgentSession::freshCookieJar() {
  FileRegistry::forgetPagesOf(site.userName);
  uint32_t old = site.record.word(kAccountCookieJar);
  if (old) deleteScratchFile(old);
  // Zeroed before the new file is made: if that fails, the record must not name the deleted jar,
  // which endSession() would try to delete again.
  site.record.setWord(kAccountCookieJar, 0);
  FileID jar = kNoFile;
  FILE* f = createScratchFile(&jar);
  if (!f) return false;
  bool ok = std::fclose(f) == 0;
  // Stored even when closing failed, so that endSession() finds the file and deletes it.
  site.record.setWord(kAccountCookieJar, jar);
  return ok;
}

// Fills the site's patterns and options from the two stores. The patterns in the slot table are
// all required, and the first bad value ends the work; patterns set before it stay in site until
// the next reset().
bool AgentSession::compileDictionary(const SettingsStore& patch, const SettingsStore& dic,
                                     const std::u16string& entryName) {
  for (int slot = 0; slot < kDictionarySlots; ++slot) {
    std::u16string why;
    site.patterns[slot] = compiledValue(patch, dic, entryName, kDictionaryKeys[slot], &why);
    if (!site.patterns[slot]) {
      log.report(MessageKey::kDicLoadErr);
      logRefusedPattern(log, kDictionaryKeys[slot], why);
      return false;
    }
  }
  // A flag is copied only when readFlag() returns true; otherwise the value already in site
  // stands.
  bool on = false;
  if (readFlag(patch, dic, entryName, "ADDRESS_AS_USER", &on)) site.addressAsUser = on;
  on = false;
  if (readFlag(patch, dic, entryName, "DISABLE_QLOGIN", &on)) site.quickLoginDisabled = on;
  on = false;
  if (readFlag(patch, dic, entryName, "DATE_IN_LINK", &on)) site.dateInLink = on;
  if (!readUserAgent(patch, dic, entryName, &site.userAgent)) {
    log.report(MessageKey::kDicLoadErr);
    log.info(u"Dictionary key USER_AGENT: not printable ASCII of at most %d characters.",
             {int(kMaxUserAgentUnits)});
    return false;
  }
  struct Optional { const char* key; RegexPtr* pattern; };
  const Optional optional[] = {
      {"ATTACH_PAGE", &site.attachPagePattern}, {"CHECKNEW", &site.checkNewPattern},
      {"RAW_MESSAGE", &site.rawMessagePattern}, {"HTML_BODY", &site.htmlBodyPattern},
      {"FIRST_PAGE", &site.firstPagePattern}, {"DELETED_ROW", &site.deletedRowPattern},
      {"PURGE", &site.purgePattern}, {"SETTINGS_LINK", &site.settingsLinkPattern},
      {"LOGIN_ERROR", &site.loginErrorPattern}, {"SHOW_ALL", &site.showAllPattern},
  };
  // The field is assigned in either case, so an absent key leaves a null pattern, which users of
  // these fields must expect.
  for (const Optional& o : optional) {
    std::u16string why;
    *o.pattern = compiledValue(patch, dic, entryName, o.key, &why);
    // Absent is fine; present but never matching is a mistake in the definition.
    if (!*o.pattern && !why.empty()) {
      log.report(MessageKey::kDicLoadErr);
      logRefusedPattern(log, o.key, why);
      return false;
    }
  }
  return true;
}

bool AgentSession::setup(const char* user, const char* pass) {
  reset();
  // Raised after reset(), which lowers it, so that each early return below leaves the session
  // marked as failed.
  log.failed = true;
  static_assert(kMaxUserNameBytes < kUserNameUnits, "a valid user name fits the session");
  size_t userBytes = std::strlen(user), passBytes = std::strlen(pass);
  // The password must be shorter than its buffer to leave room for the terminator, and the "@"
  // must exist because the split below relies on finding it.
  if (!validUserName(user) || passBytes >= kPasswordUnits || !std::strchr(user, '@'))
    return false;
  narrowToWide(site.userName, user, userBytes);
  narrowToWide(site.password, pass, passBytes);
  const WChar* at = wfindUnit(site.userName, u'@');
  site.domain = at + 1;
  site.account = site.userName;
  site.accountLength = size_t(at - site.userName);
  // Returns without keepAsFailedLogin(): there is no session log yet, and if another session has
  // the account, forgetting the user's pages would take them from that session.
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
  // The entry is looked up before the session log is created, so an unknown domain leaves its
  // trace in the general log and creates no log file.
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
  // A path that is too long is neither rotated nor created; the test below then refuses the login.
  if (path.size() < kLogPathBytes) rotateSessionLogs(path);
  LogEncoding form = App::logUtf16() ? LogEncoding::kUtf16 : LogEncoding::kUtf8;
  if (path.size() >= kLogPathBytes || !createSessionLog(path, form))
    return refuseEarly(FailureCause::kTemp, "the session log cannot be written: ", path);
  // Set only after the file was created, because keepAsFailedLogin() takes a non-empty path as
  // proof of a log to keep.
  log.path = path;
  if (!loadDefinitionFile(log.messages, kErrorTextsFileName)) {
    // Written as plain text, since the message texts that log.report() would draw on are what
    // failed to load.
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
  // The result is ignored because a service may do without a patch file; the dictionary on the
  // next line is required.
  loadDefinitionFile(patch, patchFilePath(entryName).c_str());
  if (!loadDefinitionFile(dic, kDictionaryFileName)) { log.report(MessageKey::kDicLoadErr); return false; }
  if (!compileDictionary(patch, dic, entryName)) return false;
  log.report(MessageKey::kSetupCompleted);
  // Must stay the last step: every return above it leaves the failure mark from setup() standing.
  log.failed = false;
  return true;
}
