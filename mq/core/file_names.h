// Files and folders of the installation folder that mq opens, relative to the current
// directory (mq runs with the installation folder as its current directory).
#pragma once

constexpr const char* kSettingsFileName = "mq.ini";
constexpr const char* kFilterFileName = "filter.ini";         // POP3 client address rules
constexpr const char* kAliasFileName = "alias.ini";           // POP3 user name aliases
// The alias list is written here first and renamed over alias.ini, so a failed write
// keeps the old list.
constexpr const char* kAliasTempFileName = "alias.ini.tmp";
constexpr const char* kProxyFileName = "proxy.ini";           // enciphered proxy records
// The self-signed TLS pair made at the first start when TLS_CERT/TLS_KEY are not set.
constexpr const char* kTlsCertFileName = "mq-tls.crt";
constexpr const char* kTlsKeyFileName = "mq-tls.key";         // mode 0600

// The settings web interface: its pages and the page sent with an HTTP error code.
constexpr const char* kHtmlFolder = "html/";
constexpr const char* kErrorPageFormat = "html/err.%d.htm";

// Definitions of the web-mail services.
constexpr const char* kEntryFileName = "def/entry.ini";       // the services and their sites
constexpr const char* kDictionaryFileName = "def/dic.ini";    // shared values of all services
constexpr const char* kErrorTextsFileName = "def/error.ini";  // texts of the error mails
constexpr const char* kPatchFolder = "def/patch/";            // "<service>.ini" per service

// What the agent writes: a session log per POP3 user, feedback report archives.
constexpr const char* kLogFolder = "log/";
// What happens before a session log exists (and outside any session).
constexpr const char* kGeneralLogFileName = "log/mq.txt";
constexpr const char* kReportFolder = "report/";
// What failed logins leave behind, one file per service domain, below both folders.
constexpr const char* kFailedLoginFolder = "failed/";
