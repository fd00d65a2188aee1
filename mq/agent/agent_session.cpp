#include "mq/agent/agent_session.h"

#include <cstdlib>
#include <cstring>

#include "mq/agent/file_registry.h"
#include "mq/agent/url_resolve.h"
#include "mq/text/charset_cache.h"
#include "mq/text/regex.h"

namespace {

uint32_t loadWord(const unsigned char* r, int w) {
  const unsigned char* p = r + 4 * w;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeWord(unsigned char* r, int w, uint32_t v) {
  unsigned char* p = r + 4 * w;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A new pattern from a dictionary value; null when missing or not compilable.
Regex* compiledValue(const SettingsStore& patch, const SettingsStore& dic,
                     const std::u16string& entryName, const char* key) {
  WStringPtr value(lookupDictionary(patch, dic, entryName, key));
  return value ? compileRegex(value.get()) : nullptr;
}

}  // namespace

AgentSession::AgentSession() { converter = createCharsetCache(); }

AgentSession::~AgentSession() {
  endSession();
  reset();
  destroyCharsetCache(converter);
  if (engine && destroyEngine) destroyEngine(engine);
  engine = nullptr;
}

void AgentSession::endSession() {
  if (!record_) return;
  bool keep = !quickLoginDisabled && !failed && loadWord(record_, kAccountInbox) &&
              loadWord(record_, kAccountTrash);
  if (!keep || !FileRegistry::saveAccount(userName, record_)) FileRegistry::dropAccount(userName);
  std::free(record_);
  record_ = nullptr;
}

uint32_t AgentSession::accountWord(AccountWord w) const {
  return record_ ? loadWord(record_, w) : 0;
}

void AgentSession::setAccountWord(AccountWord w, uint32_t value) {
  if (record_) storeWord(record_, w, value);
}

// A record still held here at a new setup is given up, so that its registry entry
// does not stay marked in use for ever.
void AgentSession::releaseAccount() {
  if (!record_) return;
  FileRegistry::dropAccount(userName);
  std::free(record_);
  record_ = nullptr;
}

void AgentSession::reset() {
  releaseAccount();
  for (Regex*& p : patterns_) { freeRegex(p); p = nullptr; }
  for (int i = 0; i < messageCount && messages; ++i)
    if (messages[i].mailFile) deleteScratchFile(messages[i].mailFile);
  std::free(messages);
  messages = nullptr;
  messageCount = 0;
  for (int i = 0; i < listPageCount; ++i) FileRegistry::forgetPage(listPages[i]);
  std::memset(listPages, 0, sizeof listPages);
  listPageCount = 0;
  std::free(startUrl);
  std::free(aliasTarget);
  startUrl = aliasTarget = nullptr;
  freeRegex(attachPagePattern);
  freeRegex(checkNewPattern);
  freeRegex(rawMessagePattern);
  freeRegex(htmlBodyPattern);
  attachPagePattern = checkNewPattern = rawMessagePattern = htmlBodyPattern = nullptr;
  failed = addressAsUser = quickLoginDisabled = dateInLink = false;
  explicit_bzero(password, sizeof password);
  std::memset(userName, 0, sizeof userName);
  domain = account = nullptr;
  accountLength = 0;
  logPath.clear();
}

WChar* AgentSession::messageText(const char* key) const {
  std::u16string k = toU16(key);
  return messageTexts_.getWideText(k.c_str());
}

void AgentSession::report(const char* key, int index) {
  SessionLogTarget target{logPath, &messageTexts_, &failed};
  if (missingChildHook && currentPage) {
    target.missingChild = [](void* self) {
      AgentSession* s = static_cast<AgentSession*>(self);
      s->missingChildHook(s);
    };
    target.context = this;
  }
  reportKey(target, key, index);
}

void AgentSession::info(const WChar* format, std::initializer_list<LogArg> args) {
  logLine(logPath, LogLevel::kInfo, format, args);
}

void AgentSession::logCommand(const char* line) {
  WStringPtr wide(wideFromNarrow(line));
  if (wide) info(u">> %s", {wide.get()});
}

// Steps 4 and 5: the account record, and a fresh cookie jar unless the registry still
// holds the account's menu page (a quick login then reuses the old jar).
bool AgentSession::prepareAccount() {
  record_ = FileRegistry::lockAccount(userName, password);
  if (!record_) return false;
  if (FileRegistry::menuPageOf(userName)) return true;
  uint32_t old = loadWord(record_, kAccountCookieJar);
  if (old) deleteScratchFile(old);
  storeWord(record_, kAccountCookieJar, 0);
  FileID jar = kNoFile;
  FILE* f = createScratchFile(&jar);
  if (!f) return false;
  bool ok = std::fclose(f) == 0;
  storeWord(record_, kAccountCookieJar, jar);
  return ok;
}

bool AgentSession::compileDictionary(const SettingsStore& patch, const SettingsStore& dic,
                                     const std::u16string& entryName) {
  for (int slot = 0; slot < kDictionarySlots; ++slot) {
    patterns_[slot] = compiledValue(patch, dic, entryName, kDictionaryKeys[slot]);
    if (!patterns_[slot]) { report("DIC_LOAD_ERR"); return false; }
  }
  bool on = false;
  if (readFlag(patch, dic, entryName, "ADDRESS_AS_USER", &on)) addressAsUser = on;
  on = false;
  if (readFlag(patch, dic, entryName, "DISABLE_QLOGIN", &on)) quickLoginDisabled = on;
  on = false;
  if (readFlag(patch, dic, entryName, "DATE_IN_LINK", &on)) dateInLink = on;
  attachPagePattern = compiledValue(patch, dic, entryName, "ATTACH_PAGE");
  checkNewPattern = compiledValue(patch, dic, entryName, "CHECKNEW");
  rawMessagePattern = compiledValue(patch, dic, entryName, "RAW_MESSAGE");
  htmlBodyPattern = compiledValue(patch, dic, entryName, "HTML_BODY");
  return true;
}

bool AgentSession::setup(const char* user, const char* pass) {
  reset();
  failed = true;
  size_t userBytes = std::strlen(user), passBytes = std::strlen(pass);
  if (userBytes >= kUserNameUnits || passBytes >= kPasswordUnits || !std::strchr(user, '@'))
    return false;
  narrowToWide(userName, user, userBytes);
  narrowToWide(password, pass, passBytes);
  const WChar* at = wfindUnit(userName, u'@');
  domain = at + 1;
  account = userName;
  accountLength = size_t(at - userName);
  if (!prepareAccount()) return refuse();
  return readDefinitions(user) ? true : refuse();
}

// Steps 6 to 18: the service entry, the log, the messages, the dictionary.
bool AgentSession::readDefinitions(const char* user) {
  SettingsStore entries;
  if (!entries.load("def/entry.ini")) { report("ENTRY_LOAD_ERR"); return false; }
  std::u16string entryName, url, alias;
  if (lookupEntry(entries, domain, &entryName, &url, &alias) != EntryLookup::kFound) {
    report("ENTRY_NOT_FOUND");
    return false;
  }
  if (!alias.empty() && !(aliasTarget = wideDup(alias.c_str()))) {
    report("MEMORY_ERR");
    return false;
  }
  std::string path = sessionLogPath(user);
  if (path.size() >= kLogPathBytes || !createSessionLog(path)) return false;
  logPath = path;
  if (!messageTexts_.load("def/error.ini")) return false;
  if (engine && setEngineLog) setEngineLog(engine, logPath);
  info(u"Address: %s", {userName});
  startUrl = resolveUrl(nullptr, url.c_str());
  if (!startUrl) { report("INVALID_URL"); return false; }
  info(u"Entry: %s", {startUrl});
  SettingsStore patch, dic;
  patch.load(patchFilePath(entryName).c_str());
  if (!dic.load("def/dic.ini")) { report("DIC_LOAD_ERR"); return false; }
  if (!compileDictionary(patch, dic, entryName)) return false;
  report("SETUP_COMPLETED");
  failed = false;
  return true;
}
