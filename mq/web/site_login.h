// The login of one POP3 session on its service, as the agent's setup prepared it: the
// user as the POP3 client sent it, the service's start URL, its dictionary patterns and
// options, and the account record held for the session.
#pragma once
#include <cstddef>
#include <string>

#include "common/wstring.h"
#include "mq/core/account_record.h"
#include "mq/core/service_definitions.h"
#include "mq/text/regex.h"
#include "mq/web/web_limits.h"

struct SiteLogin {
  WChar userName[kUserNameUnits] = {};  // "account@domain"
  const WChar* domain = nullptr;        // into userName, after the first "@"
  const WChar* account = nullptr;       // userName itself, accountLength units long
  size_t accountLength = 0;
  WChar password[kPasswordUnits] = {};
  WStringPtr startUrl;
  WStringPtr aliasTarget;               // may be null

  // Service options.
  bool addressAsUser = false;           // ADDRESS_AS_USER: the whole address is the user
  bool quickLoginDisabled = false;      // DISABLE_QLOGIN
  bool dateInLink = false;              // DATE_IN_LINK: list rows may show the date as a link
  std::string userAgent;                // USER_AGENT: printable ASCII; empty: the default
  RegexPtr patterns[kDictionarySlots];
  RegexPtr attachPagePattern;           // ATTACH_PAGE
  RegexPtr checkNewPattern;             // CHECKNEW
  RegexPtr rawMessagePattern;           // RAW_MESSAGE: the link to the original message
  RegexPtr htmlBodyPattern;             // HTML_BODY: the notice before an inline HTML body
  RegexPtr loginErrorPattern;           // LOGIN_ERROR: the site's message at a refused login
  RegexPtr firstPagePattern;            // FIRST_PAGE: the link to the list's first page
  RegexPtr deletedRowPattern;           // DELETED_ROW: a row text marking a deleted message
  RegexPtr purgePattern;                // PURGE: pressed after the delete control
  RegexPtr settingsLinkPattern;         // SETTINGS_LINK: link targets of settings pages
  RegexPtr showAllPattern;              // SHOW_ALL: the link to a message's whole recipient list

  AccountRecord record;                 // held from the registry while the session runs

  SiteLogin() = default;
  ~SiteLogin() { clear(); }
  SiteLogin(const SiteLogin&) = delete;
  SiteLogin& operator=(const SiteLogin&) = delete;

  const Regex* pattern(DictionarySlot slot) const { return patterns[slot].get(); }
  // The account part of the user name.
  std::u16string accountName() const { return std::u16string(account, accountLength); }
  // Everything back to its empty state, the password wiped. The record is freed; giving
  // its registry entry back is the session's business.
  void clear();
};
