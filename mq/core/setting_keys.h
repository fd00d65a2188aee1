// The key names of the settings in mq.ini (section "generic"). Each key is spelled once
// and carried in both forms the settings store takes: wide for its methods, narrow for
// its text() and integer() conveniences.
#pragma once
#include <cstddef>

template <size_t N>
struct SettingKey {
  char narrow[N];
  char16_t wide[N];
  constexpr SettingKey(const char (&text)[N]) : narrow{}, wide{} {
    for (size_t i = 0; i < N; ++i) {
      narrow[i] = text[i];
      wide[i] = char16_t(static_cast<unsigned char>(text[i]));  // keys are ASCII
    }
  }
};

// Two-letter code of the settings pages' language; absent until the welcome page sets it.
inline constexpr SettingKey kSettingLanguage{"LANGUAGE"};
// Non-zero: diagnostic lines are printed.
inline constexpr SettingKey kSettingDebugMode{"DEBUG_MODE"};
// Port the POP3 listener binds.
inline constexpr SettingKey kSettingPop3Port{"POP3_PORT"};
// Seconds one receive on a POP3 connection may wait.
inline constexpr SettingKey kSettingPop3Timeout{"POP3_TIMEOUT"};
// Non-zero: the mails a POP3 client marked are deleted on the site at QUIT.
inline constexpr SettingKey kSettingDeleteMail{"DELETE_MAIL"};
// Non-zero: POP3 clients on other hosts are admitted, as the filter rules allow.
inline constexpr SettingKey kSettingUseWan{"USE_WAN"};
// Non-zero: clients that no filter rule matches are accepted.
inline constexpr SettingKey kSettingDefaultPolicy{"DEFAULT_POLICY"};
// SMTP port of the settings page; stored only.
inline constexpr SettingKey kSettingSmtpPort{"SMTP_PORT"};
// Remote setup allowed; stored only.
inline constexpr SettingKey kSettingSetupWan{"SETUP_WAN"};
// A flag of the settings form; stored only.
inline constexpr SettingKey kSettingAutoMb{"AUTO_MB"};
// List pages one listing reads at most.
inline constexpr SettingKey kSettingMaxListPages{"MAX_LIST_PAGES"};
// Non-zero: web pages are fetched through the proxy PROXY_INDEX selects.
inline constexpr SettingKey kSettingUseProxy{"USE_PROXY"};
// Index of the selected record of proxy.ini.
inline constexpr SettingKey kSettingProxyIndex{"PROXY_INDEX"};
// Key the records of proxy.ini are enciphered with; kDefaultProxyKey when absent.
inline constexpr SettingKey kSettingProxyKey{"PROXY_KEY"};
constexpr const char* kDefaultProxyKey = "mY_pUrplE_7.";
// Addresses the menu opens for the maker's page and the online help (product.h has
// the defaults).
inline constexpr SettingKey kSettingMakerPageUrl{"MAKER_PAGE_URL"};
inline constexpr SettingKey kSettingHelpPageUrl{"HELP_PAGE_URL"};

// Mail clients' transport security and the logs.
// Port of the POP3-over-TLS listener; absent or 0: none.
inline constexpr SettingKey kSettingPop3sPort{"POP3S_PORT"};
// PEM files of the server certificate and its key; absent: a self-signed pair made at
// the first start in the installation folder.
inline constexpr SettingKey kSettingTlsCert{"TLS_CERT"};
inline constexpr SettingKey kSettingTlsKey{"TLS_KEY"};
// Non-zero: remote clients may send USER/PASS without TLS (by default they must use
// STLS or the TLS port first).
inline constexpr SettingKey kSettingRemotePlainLogin{"REMOTE_PLAIN_LOGIN"};
// "UTF-16LE" keeps session logs in that form (with byte-order mark and CR LF); anything
// else, or absent, writes UTF-8.
inline constexpr SettingKey kSettingLogEncoding{"LOG_ENCODING"};
// Seconds one page fetch may take, redirects included; its tool is ended a little later.
inline constexpr SettingKey kSettingFetchTimeout{"FETCH_TIMEOUT"};

// Limits on what a web site or a slow client can hold. Seconds; a value outside
// 1 .. 86400 falls back to the default.
// A page script's run ends after this long (default 10; app.h has the default).
inline constexpr SettingKey kSettingScriptTimeout{"SCRIPT_TIMEOUT"};
// The settings pages' request line and headers must arrive within this long (default
// 10); a body gets this long plus its length at the lowest accepted rate.
inline constexpr SettingKey kSettingRequestTimeout{"SETTINGS_REQUEST_TIMEOUT"};
