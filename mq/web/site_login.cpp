/*
 * Resets a login and does the destructor's work: the password is wiped with explicit_bzero, which
 * an optimizer may not drop, and domain and account are nulled because they point into the cleared
 * userName.
 */
#include "mq/web/site_login.h"

#include <cstring>
#include <strings.h>

void SiteLogin::clear() {
  record.release();
  for (RegexPtr& p : patterns) p.reset();
  attachPagePattern.reset();
  checkNewPattern.reset();
  rawMessagePattern.reset();
  htmlBodyPattern.reset();
  loginErrorPattern.reset();
  firstPagePattern.reset();
  deletedRowPattern.reset();
  purgePattern.reset();
  settingsLinkPattern.reset();
  showAllPattern.reset();
  startUrl.reset();
  aliasTarget.reset();
  addressAsUser = quickLoginDisabled = dateInLink = false;
  userAgent.clear();
  explicit_bzero(password, sizeof password);
  std::memset(userName, 0, sizeof userName);
  domain = account = nullptr;
  accountLength = 0;
}
