/*
 * Turns a $NAME of a settings page into the HTML text that takes its place. templateVariable looks
 * the name up in a fixed table and calls the producer paired with it, which reads the settings
 * store, the alias file, the server state or the connection at that moment. Entries marked locked
 * run under the global lock, the others without it. Producing a text is not always a pure read,
 * since the proxy list may write to the store.
 */
#include "mq/settings/template_vars.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include "common/global_lock.h"
#include "common/scratch.h"
#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/core/product.h"
#include "mq/core/setting_keys.h"
#include "mq/pop3/pop3_server.h"
#include "mq/pop3/pop3_tls.h"
#include "mq/settings/http_connection.h"
#include "mq/settings/proxy_list.h"

namespace {
constexpr int kDefaultSmtpPort = 25;
constexpr size_t kMaxHostName = 255;

using Producer = std::string (*)(HttpConnection&);

// The fallback 0 makes an absent key count as off; any value other than 0 counts as on.
bool settingOn(const char* key) {
  return App::settings().integer(key, 0) != 0;
}

// A browser posts NAME=1 for a ticked box and nothing at all for a clear one, so the receiver has
// to take a missing field as off.
std::string checkbox(const char* name, bool on) {
  return std::string("<INPUT TYPE=CHECKBOX NAME=") + name + (on ? " CHECKED" : "") + " VALUE=1>";
}

std::string textField(const char* name, int value) {
  return std::string("<INPUT TYPE=TEXT SIZE=6 NAME=") + name + " VALUE=" + std::to_string(value) + ">";
}

std::string localHostName() {
  // One byte longer than the size given to gethostname and zeroed first, so a name cut at 255
  // bytes still ends in a zero.
  char name[kMaxHostName + 1] = {};
  if (gethostname(name, kMaxHostName) != 0) return std::string();
  return name;
}

// Skips the first line of the alias file and returns what follows the first newline, escaped. A
// null from readWholeFile or a file without a newline gives an empty text.
std::string aliasList(HttpConnection&) {
  size_t n = 0;
  char* data = readWholeFile(kAliasFileName, &n);
  if (!data) return std::string();
  const char* end = static_cast<const char*>(std::memchr(data, '\n', n));
  // With data "ab\ncd", n is 5 and end is data + 2, so rest gets 5 - 2 - 1 = 2 bytes, "cd".
  std::string rest = end ? std::string(end + 1, size_t(data + n - end - 1)) : std::string();
  // rest holds its own copy, so the buffer can go; end must not be used after this.
  std::free(data);
  return htmlEscape(rest);
}

std::string currentIp(HttpConnection&) {
  std::string host = localHostName();
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // A failed lookup leaves no list, so returning here skips freeaddrinfo.
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return std::string();
  std::string out;
  for (addrinfo* a = list; a; a = a->ai_next) {
    char text[INET_ADDRSTRLEN];
    // The cast holds because the hints ask for AF_INET only.
    const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    if (!out.empty()) out += ", ";
    out += text;
  }
  freeaddrinfo(list);
  return out;
}

// Builds the list box and repairs the stored index on the way: with 3 proxies, a stored 3 is out
// of range and becomes 0. With no proxies every index is out of range, so 0 is stored and the box
// has no options. This write is one reason the entry runs locked.
std::string proxyList(HttpConnection&) {
  SettingsStore& s = App::settings();
  ProxyList list = programProxyList(s);
  int n = list.count();
  int selected = 0;
  if (!s.getInt(kSettingProxyIndex.wide, &selected) || selected < 0 || selected >= n) {
    selected = 0;
    s.setInt(kSettingProxyIndex.wide, 0);
  }
  std::string out = "<SELECT NAME=PROXY_INDEX SIZE=10>";
  for (int i = 0; i < n; i++) {
    ProxyRecord r;
    // A skipped record still uses up its number, because an option's value is the position in the
    // list and not a count of the options shown.
    if (!list.read(i, &r)) continue;
    out += "<OPTION VALUE=" + std::to_string(i) + (i == selected ? " SELECTED" : "") + ">";
    out += htmlEscape(r.address()) + "</OPTION>";
  }
  return out + "</SELECT>";
}

std::string pop3Port(HttpConnection&) {
  return textField("POP3_PORT",
                   App::settings().integer(kSettingPop3Port.narrow, App::defaultPop3Port()));
}
std::string smtpPort(HttpConnection&) {
  return textField("SMTP_PORT",
                   App::settings().integer(kSettingSmtpPort.narrow, kDefaultSmtpPort));
}
std::string nothing(HttpConnection&) { return std::string(); }
std::string currentHost(HttpConnection&) { return htmlEscape(localHostName()); }
std::string defaultPolicy(HttpConnection&) {
  return checkbox("DEFAULT_POLICY", settingOn(kSettingDefaultPolicy.narrow));
}
// Shows the live flag held by App, where the other check boxes read the settings store.
std::string deleteMail(HttpConnection&) { return checkbox("DELETE_MAIL", App::deleteOnQuit()); }
std::string filterList(HttpConnection&) { return htmlEscape(Pop3Server::filterRulesText()); }
std::string pop3Stat(HttpConnection&) { return Pop3Server::running() ? "Working" : "Stopped"; }
std::string productEdition(HttpConnection&) { return kProductEdition; }
std::string productName(HttpConnection&) { return kProductName; }
std::string productVersion(HttpConnection&) {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionPatch) + "." + std::to_string(kProductBuild);
}
std::string refusedList(HttpConnection& c) {
  char lang[kLanguageCodeSize];
  App::languageCode(lang);
  std::string out;
  for (const FormRefusal& r : c.refused) out += "<li>" + refusalLine(r, lang) + "</li>\n";
  return out;
}
std::string redirect(HttpConnection& c) { return htmlEscape(c.nextPage); }
std::string serverVersion(HttpConnection&) { return App::versionText(); }
std::string setupWan(HttpConnection&) {
  return checkbox("SETUP_WAN", settingOn(kSettingSetupWan.narrow));
}
std::string useProxy(HttpConnection&) {
  return checkbox("USE_PROXY", settingOn(kSettingUseProxy.narrow));
}
std::string useWan(HttpConnection&) { return checkbox("USE_WAN", settingOn(kSettingUseWan.narrow)); }
// An empty fingerprint is the sign that no certificate is in use.
std::string tlsFingerprint(HttpConnection&) {
  std::string f = Pop3Tls::fingerprint();
  return f.empty() ? "TLS not available" : "SHA-256 " + f;
}

struct Variable {
  const char* name;
  Producer produce;
  bool locked = true;  // reads state the form actions change
};

// Names match exactly, case included. An entry without a third value is locked; CURRENT_HOST,
// CURRENT_IP, REFUSED and TLS_FINGERPRINT opt out, so a slow name lookup for CURRENT_IP does not
// hold up others waiting for the lock.
const Variable kVariables[] = {
    {"ALIAS_LIST", aliasList},         {"AUTO_MB", nothing},
    {"CURRENT_HOST", currentHost, false}, {"CURRENT_IP", currentIp, false},
    {"DEFAULT_POLICY", defaultPolicy}, {"DELETE_MAIL", deleteMail},
    {"FILTER_LIST", filterList},       {"POP3_PORT", pop3Port},
    {"POP3_STAT", pop3Stat},           {"PRODUCT_EDITION", productEdition},
    {"PRODUCT_NAME", productName},     {"PRODUCT_VERSION", productVersion},
    {"PROXY_LIST", proxyList},         {"REDIRECT", redirect},
    {"REFUSED", refusedList, false},   {"SERVER_VERSION", serverVersion}, {"SETUP_WAN", setupWan},
    {"SMTP_PORT", smtpPort},           {"TLS_FINGERPRINT", tlsFingerprint, false},
    {"USE_PROXY", useProxy},           {"USE_WAN", useWan},
};
}  // namespace

std::string templateVariable(const char* name, HttpConnection& connection) {
  for (const Variable& v : kVariables) {
    if (std::strcmp(v.name, name) != 0) continue;
    if (!v.locked) return v.produce(connection);
    // The settings store and the files are shared with the form actions.
    GlobalLockGuard hold;
    // The string is complete before hold is released on return.
    return v.produce(connection);
  }
  return std::string();
}

// One pass over the input, so the & of an entity just written is not escaped again; calling it
// twice on the same text does escape twice. Other bytes, quotes and UTF-8 sequences included, pass
// unchanged.
std::string htmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}
