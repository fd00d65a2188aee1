/*
 * Carries out the posted forms of the setup pages. runFormAction matches the path against kRoutes,
 * loads the scratch file into a Body and calls the action found. An action puts accepted values
 * into App::settings(), the running POP3 server or a file, and collects rejected ones in the
 * connection's refused list. sendCompletePage comes last in an action, because it picks the page
 * by whether that list is empty. commit follows the setInt calls whose keys it names and comes
 * before the page, so that a failed write is still reported.
 */
#include "mq/settings/form_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>
#include "common/ascii.h"
#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/core/setting_keys.h"
#include "mq/pop3/pop3_server.h"
#include "mq/settings/form_checks.h"
#include "mq/settings/form_fields.h"
#include "mq/settings/http_connection.h"
#include "mq/settings/proxy_list.h"

namespace {
constexpr int kDefaultSmtpPort = 25;
constexpr int kDeleteCommand = 2;

// Owns the buffer from readScratchFile and releases it with free. Pass it by reference and call
// read once: a copy would free the buffer twice, and a second read would lose the first one.
struct Body {
  char* data = nullptr;
  size_t length = 0;
  ~Body() { std::free(data); }
  bool read(FileID id) { return id != kNoFile && (data = readScratchFile(id, &length)) != nullptr; }
  std::vector<FormField> fields() const { return parseFormFields(data, length); }
};

// With the code "ja" and the page "setup" this gives "ja_setup"; with no language set it gives
// none, without a prefix.
std::string languagePage(const char* page, const char* none) {
  char lang[kLanguageCodeSize];
  App::languageCode(lang);
  return lang[0] ? std::string(lang) + "_" + page : std::string(none);
}

// Skips the character check of setNextPage, so it is for names built here and not for posted text.
void setDefaultNextPage(HttpConnection& c, const std::string& page) {
  std::snprintf(c.nextPage, sizeof c.nextPage, "%s", page.c_str());
}

void refuse(HttpConnection& c, const FormField& f, RefusalReason reason) {
  c.refused.push_back({f.name, f.value, reason});
}

// The keys of a form action reach mq.ini at once; a failed write is told on the page.
void commit(HttpConnection& c, std::initializer_list<const WChar*> keys) {
  if (!App::commitSettings(keys))
    c.refused.push_back({"mq.ini", kSettingsFileName, RefusalReason::kNotSaved});
}

void actLanguage(HttpConnection& c, const Body& body) {
  for (const FormField& f : body.fields()) {
    if (f.name != "LANGUAGE" || f.value.size() != 2) continue;
    // The code becomes part of page file names: two letters only.
    if (!isAsciiLetter(f.value[0]) || !isAsciiLetter(f.value[1])) continue;
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'J' (0x4A) into 'j' (0x6A),
    // so "JA" is stored as "ja". It works for letters only, hence the test above.
    char code[kLanguageCodeSize] = {char(f.value[0] | 0x20), char(f.value[1] | 0x20), 0};
    App::settings().setNarrowText(kSettingLanguage.wide, code, 2);
    App::setLanguageCode(code);
    commit(c, {kSettingLanguage.wide});
  }
  // Worked out after the loop, so that the page name carries the language just chosen.
  setDefaultNextPage(c, languagePage("setup", "welcome"));
  sendCompletePage(c);
}

// A check box: absent means off; a value that is no flag keeps the old setting.
int takeFlag(HttpConnection& c, const FormField* f, const char* key) {
  // Stays 0 for an absent field. A refused value such as "2" goes on to the stored setting,
  // reduced to 0 or 1.
  int flag = 0;
  if (!f || parseFlagValue(f->value, &flag)) return flag;
  refuse(c, *f, RefusalReason::kNotAFlag);
  return App::settings().integer(key, 0) != 0;
}

// A port field: absent means the default; true when *port holds a posted port.
bool takePort(HttpConnection& c, const FormField* f, int fallback, int* port) {
  // An absent field also returns false, so a caller must look at the field itself to tell this
  // case from a refusal, which leaves *port alone.
  if (!f) {
    *port = fallback;
    return false;
  }
  int n = 0;
  if (parsePortValue(f->value, &n)) {
    *port = n;
    return true;
  }
  // "70000" parses as a number and is reported as not a port; "abc" or a run of ten digits is
  // reported as not a number.
  refuse(c, *f, parseNumberValue(f->value, &n) ? RefusalReason::kNotAPort : RefusalReason::kNotANumber);
  return false;
}

// Moves the POP3 server to port; when it cannot listen there it goes back to where it
// was. False when the new port could not be used.
bool changePop3Port(int port) {
  // 0 stands for a server that is not running. It cannot equal port, since takePort lets only 1 to
  // 65535 through.
  int old = Pop3Server::running() ? Pop3Server::port() : 0;
  if (old == port) return true;
  if (old) Pop3Server::stop();
  if (Pop3Server::start(port)) return true;
  // The result is false whether or not the old port could be taken again.
  if (old) Pop3Server::start(old);
  return false;
}

// The result points into fields, so the vector must outlive it and stay unchanged.
const FormField* findField(const std::vector<FormField>& fields, const char* name) {
  const FormField* found = nullptr;
  for (const FormField& f : fields)
    if (f.name == name) found = &f;  // the last one counts, as the form reads it
  return found;
}

void actSetValue(HttpConnection& c, const Body& body) {
  // Keeps a next page already set on the connection; the other actions that have a default
  // overwrite it.
  if (!c.nextPage[0]) setDefaultNextPage(c, languagePage("setup", "welcome"));
  SettingsStore& s = App::settings();
  std::vector<FormField> fields = body.fields();
  // A missing field reads as 0, so a form that leaves out one of these four boxes switches that
  // setting off.
  int del = takeFlag(c, findField(fields, "DELETE_MAIL"), kSettingDeleteMail.narrow);
  int wan = takeFlag(c, findField(fields, "USE_WAN"), kSettingUseWan.narrow);
  int setupWan = takeFlag(c, findField(fields, "SETUP_WAN"), kSettingSetupWan.narrow);
  int autoMb = takeFlag(c, findField(fields, "AUTO_MB"), kSettingAutoMb.narrow);
  // Refused ports keep the stored value.
  int pop3 = s.integer(kSettingPop3Port.narrow, App::defaultPop3Port());
  int smtp = s.integer(kSettingSmtpPort.narrow, kDefaultSmtpPort);
  const FormField* pop3Field = findField(fields, "POP3_PORT");
  int wanted = 0;
  // A posted port is stored only if the server could move there. A malformed or unusable one
  // leaves pop3 at the stored value, and an absent field stores the default without moving the
  // running server.
  if (takePort(c, pop3Field, App::defaultPop3Port(), &wanted)) {
    if (changePop3Port(wanted)) pop3 = wanted;
    else refuse(c, *pop3Field, RefusalReason::kPortUnusable);
  } else if (!pop3Field) {
    pop3 = wanted;  // the default, stored for the next start
  }
  // When the field is absent, takePort has put the default into wanted and the second test picks
  // it up. A refused field meets neither test, so smtp does not take whatever the POP3 step left
  // in wanted.
  if (takePort(c, findField(fields, "SMTP_PORT"), kDefaultSmtpPort, &wanted) ||
      !findField(fields, "SMTP_PORT"))
    smtp = wanted;
  s.setInt(kSettingDeleteMail.wide, del);
  s.setInt(kSettingUseWan.wide, wan);
  s.setInt(kSettingSetupWan.wide, setupWan);
  s.setInt(kSettingAutoMb.wide, autoMb);
  s.setInt(kSettingPop3Port.wide, pop3);
  s.setInt(kSettingSmtpPort.wide, smtp);
  App::setDeleteOnQuit(del != 0);
  App::setAcceptRemote(wan != 0);
  for (const FormField& f : fields)
    if (f.name == "REDIRECT") setNextPage(c, f.value.c_str());
  commit(c, {kSettingDeleteMail.wide, kSettingUseWan.wide, kSettingSetupWan.wide,
             kSettingAutoMb.wide, kSettingPop3Port.wide, kSettingSmtpPort.wide});
  Pop3Server::followRemoteSetting();   // 127.0.0.1 only, or every address
  sendCompletePage(c);
}

void actSetFilter(HttpConnection& c, const Body& body) {
  SettingsStore& s = App::settings();
  // Taken from the raw body, because parseFormFields ends a field at a bare line break and cuts
  // values at kMaxFieldValue. Without FILTER_LIST the rules stay; a present but empty field
  // replaces them with empty text.
  std::string rules;
  if (extractMultiLineField(body.data, body.length, "FILTER_LIST", &rules))
    Pop3Server::replaceFilterRules(rules.c_str());
  std::vector<FormField> fields = body.fields();
  int policy = takeFlag(c, findField(fields, "DEFAULT_POLICY"), kSettingDefaultPolicy.narrow);
  s.setInt(kSettingDefaultPolicy.wide, policy);
  Pop3Server::setDefaultPolicy(policy != 0);
  for (const FormField& f : fields)
    if (f.name == "REDIRECT") setNextPage(c, f.value.c_str());
  commit(c, {kSettingDefaultPolicy.wide});
  sendCompletePage(c);
}

// alias.ini is replaced only by a completely written new file.
bool writeAliases(const std::string& lines) {
  FILE* f = std::fopen(kAliasTempFileName, "wb");
  if (!f) return false;
  bool ok = std::fputs("[generic]\r\n", f) >= 0 &&
            std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
  // The data is flushed and synced before the file takes its real name. A failure in any step,
  // fclose included, clears ok and keeps the old alias.ini.
  if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) ok = false;
  if (std::fclose(f) != 0) ok = false;
  if (ok && std::rename(kAliasTempFileName, kAliasFileName) == 0) return true;
  std::remove(kAliasTempFileName);
  return false;
}

void actSetAlias(HttpConnection& c, const Body& body) {
  std::string lines;
  // An absent ALIAS_LIST leaves the file alone and is no refusal; an empty one leaves just the
  // [generic] heading.
  if (extractMultiLineField(body.data, body.length, "ALIAS_LIST", &lines) && !writeAliases(lines))
    c.refused.push_back({"ALIAS_LIST", kAliasFileName, RefusalReason::kNotSaved});
  for (const FormField& f : body.fields())
    if (f.name == "REDIRECT") setNextPage(c, f.value.c_str());
  sendCompletePage(c);
}

// A text field longer than its record slot is refused rather than cut.
bool fits(HttpConnection& c, const FormField& f, size_t size) {
  // Strictly less: for a size of 64 the longest accepted value has 63 bytes, which leaves one for
  // the terminating null.
  if (f.value.size() < size) return true;
  refuse(c, f, RefusalReason::kTooLong);
  return false;
}

void actAddProxy(HttpConnection& c, const Body& body) {
  setDefaultNextPage(c, languagePage("setup", "setup"));
  std::string address, user, password;
  // One bad field blocks the new record, but the loop goes on so that further refusals and
  // REDIRECT are still handled.
  bool bad = false;
  for (const FormField& f : body.fields()) {
    if (f.name == "PROXY_ADDR_PORT") {
      if (!fits(c, f, kProxyAddressSize)) bad = true;
      else if (isHostPort(f.value)) address = f.value;
      else bad = true, refuse(c, f, RefusalReason::kNotHostPort);
    } else if (f.name == "PROXY_USER") {
      if (fits(c, f, kProxyUserSize)) user = f.value;
      else bad = true;
    } else if (f.name == "PROXY_PASSWORD") {
      // The password is never shown back: only its field is named.
      if (f.value.size() < kProxyPasswordSize) password = f.value;
      else bad = true, c.refused.push_back({f.name, "", RefusalReason::kTooLong});
    } else if (f.name == "REDIRECT") {
      setNextPage(c, f.value.c_str());
    }
  }
  ProxyRecord record;
  if (!bad && !address.empty() && record.set(address.c_str(), user.c_str(), password.c_str()))
    programProxyList(App::settings()).append(record);
  sendCompletePage(c);
}

// After record k is deleted, a stored index above it moves down; k itself resets.
void followDeletion(SettingsStore& s, int deleted) {
  // Keeps the choice on the same record: with 3 stored, deleting 1 makes it 2, deleting 5 leaves
  // it, and deleting 3 sets 0. Without a stored index nothing is written.
  int stored = 0;
  if (!s.getInt(kSettingProxyIndex.wide, &stored)) return;
  if (stored == deleted) s.setInt(kSettingProxyIndex.wide, 0);
  else if (stored > deleted) s.setInt(kSettingProxyIndex.wide, stored - 1);
}

void actSetProxy(HttpConnection& c, const Body& body) {
  SettingsStore& s = App::settings();
  setDefaultNextPage(c, languagePage("setup", "setup"));
  std::vector<FormField> fields = body.fields();
  s.setInt(kSettingUseProxy.wide, takeFlag(c, findField(fields, "USE_PROXY"), kSettingUseProxy.narrow));
  const FormField* cmd = findField(fields, "CMD");
  const FormField* choice = findField(fields, "PROXY_INDEX");
  // parseNumberValue writes only on success, so a missing or refused CMD leaves command at 0, and
  // a valid PROXY_INDEX then selects a record instead of deleting one.
  int command = 0, index = 0;
  if (cmd && !parseNumberValue(cmd->value, &command)) refuse(c, *cmd, RefusalReason::kNotANumber);
  bool hasIndex = choice && parseNumberValue(choice->value, &index);
  if (choice && !hasIndex) refuse(c, *choice, RefusalReason::kNotANumber);
  for (const FormField& f : fields)
    if (f.name == "REDIRECT") setNextPage(c, f.value.c_str());
  ProxyList list = programProxyList(s);
  // A negative index such as -1 parses as a number and is stopped only here, before it reaches the
  // list or the settings.
  if (hasIndex && (index < 0 || index >= list.count())) {
    refuse(c, *choice, RefusalReason::kNoChoice);
  } else if (hasIndex && command == kDeleteCommand) {
    // The stored index shifts only when the record has really been removed.
    if (list.remove(index)) followDeletion(s, index);
  } else if (hasIndex) {
    s.setInt(kSettingProxyIndex.wide, index);
  }
  // Also without a choice: switching proxy use off must withdraw the proxy.
  applyProxySettings(s, list);
  commit(c, {kSettingUseProxy.wide, kSettingProxyIndex.wide});
  sendCompletePage(c);
}

using Action = void (*)(HttpConnection&, const Body&);

struct Route {
  const char* path;
  Action act;
  bool needsBody;  // without a body the path is served as a page instead
};

const Route kRoutes[] = {
    {"/addproxy", actAddProxy, true},    {"/language", actLanguage, false},
    {"/setalias", actSetAlias, false},   {"/setfilter", actSetFilter, false},
    {"/setproxy", actSetProxy, true},    {"/setvalue", actSetValue, true},
};
}  // namespace

bool runFormAction(const char* path, HttpConnection& c, FileID bodyId) {
  for (const Route& r : kRoutes) {
    if (std::strcmp(r.path, path) != 0) continue;
    if (r.needsBody && bodyId == kNoFile) return false;
    Body body;
    // The result tells that the path was taken, not that the action ran: it is also true when the
    // body cannot be read, and then nothing is sent.
    if (body.read(bodyId)) r.act(c, body);
    return true;
  }
  return false;
}

bool isFormActionPath(const char* path) {
  for (const Route& r : kRoutes)
    if (std::strcmp(r.path, path) == 0) return true;
  return false;
}
