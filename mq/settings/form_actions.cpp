#include "mq/settings/form_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include "common/ascii.h"
#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/core/setting_keys.h"
#include "mq/pop3/pop3_server.h"
#include "mq/settings/form_fields.h"
#include "mq/settings/http_connection.h"
#include "mq/settings/proxy_list.h"

namespace {
constexpr int kDefaultSmtpPort = 25;
constexpr int kMaxPort = 65535;
constexpr int kDeleteCommand = 2;

struct Body {
  char* data = nullptr;
  size_t length = 0;
  ~Body() { std::free(data); }
  bool read(FileID id) { return id != kNoFile && (data = readScratchFile(id, &length)) != nullptr; }
  std::vector<FormField> fields() const { return parseFormFields(data, length); }
};

std::string languagePage(const char* page, const char* none) {
  char lang[kLanguageCodeSize];
  App::languageCode(lang);
  return lang[0] ? std::string(lang) + "_" + page : std::string(none);
}

void setDefaultNextPage(HttpConnection& c, const std::string& page) {
  std::snprintf(c.nextPage, sizeof c.nextPage, "%s", page.c_str());
}

int binary(int v) { return v == 0 || v == 1 ? v : 0; }

void actLanguage(HttpConnection& c, const Body& body) {
  for (const FormField& f : body.fields()) {
    if (f.name != "LANGUAGE" || f.value.size() != 2) continue;
    // The code becomes part of page file names: two letters only.
    if (!isAsciiLetter(f.value[0]) || !isAsciiLetter(f.value[1])) continue;
    char code[kLanguageCodeSize] = {char(f.value[0] | 0x20), char(f.value[1] | 0x20), 0};
    App::settings().setNarrowText(kSettingLanguage.wide, code, 2);
    App::setLanguageCode(code);
  }
  setDefaultNextPage(c, languagePage("setup", "welcome"));
  sendCompletePage(c);
}

void changePop3Port(int port) {
  if (Pop3Server::running() && Pop3Server::port() != port) Pop3Server::stop();
  if (!Pop3Server::running()) Pop3Server::start(port);  // on failure it stays absent
}

void actSetValue(HttpConnection& c, const Body& body) {
  if (!c.nextPage[0]) setDefaultNextPage(c, languagePage("setup", "welcome"));
  SettingsStore& s = App::settings();
  // Unchecked boxes are not posted: everything starts off.
  s.setInt(kSettingDeleteMail.wide, 0);
  s.setInt(kSettingUseWan.wide, 0);
  s.setInt(kSettingSetupWan.wide, 0);
  s.setInt(kSettingPop3Port.wide, kDefaultPop3Port);
  s.setInt(kSettingSmtpPort.wide, kDefaultSmtpPort);
  App::setAcceptRemote(false);
  App::setDeleteOnQuit(false);
  for (const FormField& f : body.fields()) {
    int v = f.number();
    if (f.name == "DELETE_MAIL") {
      s.setInt(kSettingDeleteMail.wide, v != 0);
      App::setDeleteOnQuit(v != 0);
    } else if (f.name == "POP3_PORT") {
      if (v <= 0 || v > kMaxPort) v = kDefaultPop3Port;
      s.setInt(kSettingPop3Port.wide, v);
      changePop3Port(v);
    } else if (f.name == "SMTP_PORT") {
      if (v <= 0 || v > kMaxPort) v = kDefaultSmtpPort;
      s.setInt(kSettingSmtpPort.wide, v);
    } else if (f.name == "USE_WAN") {
      s.setInt(kSettingUseWan.wide, binary(v));
      App::setAcceptRemote(binary(v) != 0);
    } else if (f.name == "SETUP_WAN") {
      s.setInt(kSettingSetupWan.wide, binary(v));
    } else if (f.name == "AUTO_MB") {
      s.setInt(kSettingAutoMb.wide, binary(v));
    } else if (f.name == "REDIRECT") {
      setNextPage(c, f.value.c_str());
    }
  }
  Pop3Server::followRemoteSetting();   // 127.0.0.1 only, or every address
  sendCompletePage(c);
}

void actSetFilter(HttpConnection& c, const Body& body) {
  SettingsStore& s = App::settings();
  s.setInt(kSettingDefaultPolicy.wide, 0);
  Pop3Server::setDefaultPolicy(false);
  std::string rules;
  if (extractMultiLineField(body.data, body.length, "FILTER_LIST", &rules))
    Pop3Server::replaceFilterRules(rules.c_str());
  for (const FormField& f : body.fields()) {
    if (f.name == "DEFAULT_POLICY") {
      int v = f.number();
      if (s.setInt(kSettingDefaultPolicy.wide, v) && v != 0) Pop3Server::setDefaultPolicy(true);
    } else if (f.name == "REDIRECT") {
      setNextPage(c, f.value.c_str());
    }
  }
  sendCompletePage(c);
}

// alias.ini is replaced only by a completely written new file.
void writeAliases(const std::string& lines) {
  FILE* f = std::fopen(kAliasTempFileName, "wb");
  if (!f) return;
  bool ok = std::fputs("[generic]\r\n", f) >= 0 &&
            std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
  if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) ok = false;
  if (std::fclose(f) != 0) ok = false;
  if (!ok || std::rename(kAliasTempFileName, kAliasFileName) != 0) std::remove(kAliasTempFileName);
}

void actSetAlias(HttpConnection& c, const Body& body) {
  std::string lines;
  if (extractMultiLineField(body.data, body.length, "ALIAS_LIST", &lines)) writeAliases(lines);
  for (const FormField& f : body.fields())
    if (f.name == "REDIRECT") setNextPage(c, f.value.c_str());
  sendCompletePage(c);
}

void actAddProxy(HttpConnection& c, const Body& body) {
  setDefaultNextPage(c, languagePage("setup", "setup"));
  std::string address, user, password;
  for (const FormField& f : body.fields()) {
    if (f.name == "PROXY_ADDR_PORT" && f.value.size() < kProxyAddressSize &&
        f.value.find(':') != std::string::npos)
      address = f.value;
    else if (f.name == "PROXY_USER" && f.value.size() < kProxyUserSize)
      user = f.value;
    else if (f.name == "PROXY_PASSWORD" && f.value.size() < kProxyPasswordSize)
      password = f.value;
    else if (f.name == "REDIRECT")
      setNextPage(c, f.value.c_str());
  }
  ProxyRecord record;
  if (!address.empty() && record.set(address.c_str(), user.c_str(), password.c_str()))
    programProxyList(App::settings()).append(record);
  sendCompletePage(c);
}

// After record k is deleted, a stored index above it moves down; k itself resets.
void followDeletion(SettingsStore& s, int deleted) {
  int stored = 0;
  if (!s.getInt(kSettingProxyIndex.wide, &stored)) return;
  if (stored == deleted) s.setInt(kSettingProxyIndex.wide, 0);
  else if (stored > deleted) s.setInt(kSettingProxyIndex.wide, stored - 1);
}

void actSetProxy(HttpConnection& c, const Body& body) {
  SettingsStore& s = App::settings();
  s.setInt(kSettingUseProxy.wide, 0);
  setDefaultNextPage(c, languagePage("setup", "setup"));
  bool remove = false, hasIndex = false;
  int index = 0;
  for (const FormField& f : body.fields()) {
    if (f.name == "CMD" && f.number() == kDeleteCommand) {
      remove = true;
    } else if (f.name == "PROXY_INDEX") {
      hasIndex = true;
      index = f.number();
    } else if (f.name == "USE_PROXY") {
      s.setInt(kSettingUseProxy.wide, f.number());
    } else if (f.name == "REDIRECT") {
      setNextPage(c, f.value.c_str());
    }
  }
  ProxyList list = programProxyList(s);
  if (hasIndex && remove) {
    if (list.remove(index)) followDeletion(s, index);
  } else if (hasIndex && index >= 0 && index < list.count()) {
    s.setInt(kSettingProxyIndex.wide, index);
  }
  // Also without a choice: switching proxy use off must withdraw the proxy.
  applyProxySettings(s, list);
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
