// Logging in on the site: a resumed account goes straight on; otherwise the full web
// login (frames, login links, the filled form and its button), then the inbox and
// trash links of the menu page the login led to.
#include <memory>
#include <string>

#include "mq/agent/agent_flow_limits.h"
#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/core/file_registry.h"
#include "mq/core/log_limits.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"

namespace {

int32_t lastNode(const HtmlEngine* e) { return e->doc.nodeCount - 1; }

HitList* linksByText(const Browser& b, DictionarySlot slot) {
  const Regex* p = b.login().pattern(slot);
  return p ? findLinksByText(&b.engine()->doc, p, 0, lastNode(b.engine())) : nullptr;
}

// Menu links (inbox, folder list, mail) by text; links to settings pages (their
// address matches SETTINGS_LINK) go behind all others, so that a "Mail" link to the
// mail preferences never wins over the one that leads to the mail.
HitList* menuLinksByText(const Browser& b, const SiteLogin& site, DictionarySlot slot) {
  HitList* hits = linksByText(b, slot);
  sinkLinksByTarget(&b.engine()->doc, hits, site.settingsLinkPattern.get());
  return hits;
}

HitList* linksNearText(const Browser& b, DictionarySlot slot) {
  const Regex* p = b.login().pattern(slot);
  return p ? findLinksNearText(&b.engine()->doc, p, 0, lastNode(b.engine())) : nullptr;
}

bool missingChild(Browser& b) {
  b.log().reportWith(MessageKey::kMissingChild, shownPageUrl(b).c_str());
  return false;
}

// The site's own words near its login form ("Invalid user name or password."): the
// best text the LOGIN_ERROR pattern finds, cut to a line's worth.
std::u16string siteMessage(const Browser& b, const Regex* pattern) {
  const HtmlDocument* d = &b.engine()->doc;
  OwnedHits hits(pattern ? findTexts(d, pattern, 0, lastNode(b.engine()), false) : nullptr);
  if (!hits) return u"";
  const WChar* text = poolText(d, hits[0].extra);
  std::u16string out;
  for (const WChar* p = text; p && *p && out.size() < kSiteMessageUnits; ++p)
    out += *p < 0x20 ? u' ' : *p;
  return out;
}

// The answer to the login form is the login form again: the site refused it.
bool loginRefused(AgentSession& s) {
  std::u16string said = siteMessage(s.browser, s.site.loginErrorPattern.get());
  s.log.reportWith(MessageKey::kLoginRefused, said.c_str());
  return false;
}

// Walks a frame list (URLs separated by NULs, ended by an empty one).
struct FrameWalk {
  WStringPtr list;
  const WChar* next = nullptr;

  bool active() const { return next != nullptr; }
  bool exhausted() const { return !next || !*next; }
  // Follows the next frame URL in the main engine and advances past it.
  bool follow(Browser& b) {
    if (exhausted()) return false;
    const WChar* url = next;
    next += wlen(url) + 1;
    return bool(followUrl(b, b.engine(), url));
  }
  bool start(HtmlEngine* e) {
    list.reset(frameUrls(e));
    next = list.get();
    return next != nullptr;
  }
  void stop() { list.reset(); next = nullptr; }
};

// Frames: the first frame whose page holds a login form.
bool loginFormInFrames(Browser& b, int32_t* form) {
  FrameWalk frames;
  if (!frames.start(b.engine())) return false;
  while (!frames.exhausted())
    if (frames.follow(b) && fillLoginForm(b, b.engine(), form)) return true;
  return false;
}

// Without frames: login links are followed until a page holds the login form.
bool loginFormByLinks(Browser& b, int32_t* form) {
  for (int hop = 0; hop <= kMaxLoginLinkHops; ++hop) {
    if (fillLoginForm(b, b.engine(), form)) return true;
    if (hop == kMaxLoginLinkHops) break;
    OwnedHits links(linksByText(b, kSlotLogin));
    if (!links) links.list = linksNearText(b, kSlotLogin);
    if (!links) return missingChild(b);
    if (firstLinkWithHref(b.engine(), links.list) < 0) return false;
    if (!followFirstLink(b, b.engine(), links.list)) return false;
  }
  return false;
}

// The check-new link, when the service has one, is followed in a child engine so
// that the site refreshes the inbox; the main engine's page stays.
void followCheckNew(AgentSession& s) {
  Browser& b = s.browser;
  const Regex* checkNew = s.site.checkNewPattern.get();
  if (!checkNew) return;
  OwnedHits links(findLinksByText(&b.engine()->doc, checkNew, 0, lastNode(b.engine())));
  if (!links) return;
  std::unique_ptr<HtmlEngine> child(createChildEngine(b.engine()));
  if (!child) return;
  followFirstLinkInto(b, child.get(), b.engine(), links.list);
  if (child->pageResult != b.page) forgetAnswer(s, child->pageResult);
}

// The inbox and trash links as a pair on the current page; binds the menu page. A
// page with an inbox link and no trash link will do too: the trash link matters only
// where deletion moves mail there, and the DELETE control needs no link.
bool bindMenuLinks(Browser& b, SiteLogin& site) {
  OwnedHits inbox(menuLinksByText(b, site, kSlotInbox)), trash(linksByText(b, kSlotTrash));
  if (!inbox || !trash) {
    OwnedHits nearInbox(linksNearText(b, kSlotInbox)), nearTrash(linksNearText(b, kSlotTrash));
    if (nearInbox && nearTrash) {
      freeHitList(inbox.release());
      freeHitList(trash.release());
      inbox.list = nearInbox.release();
      trash.list = nearTrash.release();
    }
  }
  if (!inbox) return false;
  int32_t in = firstLinkWithHref(b.engine(), inbox.list);
  int32_t out = trash ? firstLinkWithHref(b.engine(), trash.list) : -1;
  if (in == -1) return false;
  site.record.setWord(kAccountInbox, uint32_t(in));
  if (out != -1) {
    site.record.setWord(kAccountTrash, uint32_t(out));
  } else {
    site.record.setWord(kAccountTrash, kNoTrashLink);
    b.log().info(u"The menu page has no trash link; deleted mail is not moved to a trash.");
  }
  FileRegistry::bindMenuPage(site.userName, b.page);
  return true;
}

bool menuFailure(Browser& b, const SiteLogin& site) {
  std::u16string page = shownPageUrl(b);
  if (site.record.word(kAccountInbox) == 0) b.log().reportWith(MessageKey::kInboxNotFound, page.c_str());
  uint32_t trash = site.record.word(kAccountTrash);
  if (trash == 0 || trash == kNoTrashLink)
    b.log().reportWith(MessageKey::kTrashNotFound, page.c_str());
  return missingChild(b);
}

}  // namespace

bool findMenuLinks(AgentSession& s) {
  Browser& b = s.browser;
  b.log().report(MessageKey::kFindLinksStart);
  FrameWalk frames;
  if (hasFrames(b.engine())) {
    if (!frames.start(b.engine()) || !frames.follow(b)) return menuFailure(b, s.site);
  }
  for (int hop = 0; hop <= kMaxMenuHops; ++hop) {
    followCheckNew(s);
    if (bindMenuLinks(b, s.site)) return true;
    if (hop == kMaxMenuHops) break;
    FileID before = b.page;
    std::u16string beforeUrl = b.engine()->pageUrl ? b.engine()->pageUrl : u"";
    OwnedHits next(menuLinksByText(b, s.site, kSlotFolderList));
    if (!next && frames.active()) {
      if (!frames.follow(b)) return menuFailure(b, s.site);
      continue;
    }
    if (!next) next.list = menuLinksByText(b, s.site, kSlotMail);
    if (!next) return menuFailure(b, s.site);
    if (!followFirstLink(b, b.engine(), next.list)) return false;
    if (b.page == before || (b.engine()->pageUrl && beforeUrl == b.engine()->pageUrl)) {
      std::u16string shown = maskUrlSecrets(beforeUrl.c_str(), s.site.password, {});
      b.log().info(u"Dead end: the followed link leads back to the page shown (%s).",
                   {shown.c_str()});
      return menuFailure(b, s.site);
    }
    frames.stop();
  }
  return menuFailure(b, s.site);
}

bool showsLoginForm(const Browser& b) {
  const HtmlEngine* e = b.engine();
  if (!e || e->doc.nodeCount <= 0) return false;
  OwnedHits boxes(findInputs(&e->doc, 0, lastNode(e), kInputPassword));
  return bool(boxes);
}

std::u16string shownPageUrl(const Browser& b) {
  const HtmlEngine* e = b.engine();
  return e && e->pageUrl ? maskUrlSecrets(e->pageUrl, b.login().password, {}) : u"";
}

bool webLogin(AgentSession& s) {
  Browser& b = s.browser;
  if (!b.engine() || !s.site.startUrl) return false;
  b.log().report(MessageKey::kLoginStart);
  requestNavigation(b.engine(), s.site.startUrl.get());
  if (!runNavigation(b, b.engine())) return false;
  int32_t form = -1, button = -1;
  if (hasFrames(b.engine()) ? !loginFormInFrames(b, &form) : !loginFormByLinks(b, &form))
    return false;
  if (!findLoginButton(s.site, b.engine(), form, &button)) return missingChild(b);
  b.log().report(MessageKey::kTransmitLogin);
  if (!clickElement(b, b.engine(), button)) return false;
  if (showsLoginForm(b)) return loginRefused(s);
  if (!findMenuLinks(s)) return false;
  b.log().report(MessageKey::kLoginSuccess);
  return true;
}

bool AgentSession::login() {
  // A saved login fetches nothing now; the first listing proves it or logs in anew.
  resumed = site.record.word(kAccountInbox) && site.record.word(kAccountTrash);
  if (resumed || webLogin(*this)) return true;
  keepAsFailedLogin();
  return false;
}
