// Logging in on the site: a resumed account goes straight on; otherwise the full web
// login (frames, login links, the filled form and its button), then the inbox and
// trash links of the menu page the login led to.
#include "mq/agent/agent_flow_limits.h"
#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/file_registry.h"
#include "mq/agent/mail_hits.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"

namespace {

int32_t lastNode(const HtmlEngine* e) { return e->doc.nodeCount - 1; }

HitList* linksByText(AgentSession* s, DictionarySlot slot) {
  const Regex* p = s->pattern(slot);
  return p ? findLinksByText(&s->engine->doc, p, 0, lastNode(s->engine)) : nullptr;
}

HitList* linksNearText(AgentSession* s, DictionarySlot slot) {
  const Regex* p = s->pattern(slot);
  return p ? findLinksNearText(&s->engine->doc, p, 0, lastNode(s->engine)) : nullptr;
}

bool missingChild(AgentSession* s) {
  s->report("MISSING_CHILD");
  return false;
}

// Walks a frame list (URLs separated by NULs, ended by an empty one).
struct FrameWalk {
  WStringPtr list;
  const WChar* next = nullptr;

  bool active() const { return next != nullptr; }
  bool exhausted() const { return !next || !*next; }
  // Follows the next frame URL in the main engine and advances past it.
  bool follow(AgentSession* s) {
    if (exhausted()) return false;
    const WChar* url = next;
    next += wlen(url) + 1;
    return followUrl(s, s->engine, url);
  }
  bool start(HtmlEngine* e) {
    list.reset(frameUrls(e));
    next = list.get();
    return next != nullptr;
  }
  void stop() { list.reset(); next = nullptr; }
};

// Frames: the first frame whose page holds a login form.
bool loginFormInFrames(AgentSession* s, int32_t* form) {
  FrameWalk frames;
  if (!frames.start(s->engine)) return false;
  while (!frames.exhausted())
    if (frames.follow(s) && fillLoginForm(s, s->engine, s->addressAsUser, form)) return true;
  return false;
}

// Without frames: login links are followed until a page holds the login form.
bool loginFormByLinks(AgentSession* s, int32_t* form) {
  for (int hop = 0; hop <= kMaxLoginLinkHops; ++hop) {
    if (fillLoginForm(s, s->engine, s->addressAsUser, form)) return true;
    if (hop == kMaxLoginLinkHops) break;
    OwnedHits links(linksByText(s, kSlotLogin));
    if (!links) links.list = linksNearText(s, kSlotLogin);
    if (!links) return missingChild(s);
    if (firstLinkWithHref(s, s->engine, links.list) < 0) return false;
    if (!followFirstLink(s, s->engine, links.list)) return false;
  }
  return false;
}

// The check-new link, when the service has one, is followed in a child engine so
// that the site refreshes the inbox; the main engine's page stays.
void followCheckNew(AgentSession* s) {
  if (!s->checkNewPattern) return;
  OwnedHits links(findLinksByText(&s->engine->doc, s->checkNewPattern, 0, lastNode(s->engine)));
  if (!links) return;
  HtmlEngine* child = createChildEngine(s->engine);
  if (!child) return;
  FileID page = s->currentPage;
  followFirstLinkInto(s, child, s->engine, links.list);
  if (child->pageResult != page) forgetAnswer(s, child->pageResult);
  delete child;
  s->currentPage = page;
}

// The inbox and trash links as a pair on the current page; binds the menu page.
bool bindMenuLinks(AgentSession* s) {
  OwnedHits inbox(linksByText(s, kSlotInbox)), trash(linksByText(s, kSlotTrash));
  if (!inbox || !trash) {
    freeHitList(inbox.release());
    freeHitList(trash.release());
    inbox.list = linksNearText(s, kSlotInbox);
    trash.list = linksNearText(s, kSlotTrash);
  }
  if (!inbox || !trash) return false;
  int32_t in = firstLinkWithHref(s, s->engine, inbox.list);
  int32_t out = firstLinkWithHref(s, s->engine, trash.list);
  if (in != -1) s->setAccountWord(kAccountInbox, uint32_t(in));
  if (out != -1) s->setAccountWord(kAccountTrash, uint32_t(out));
  FileRegistry::bindMenuPage(s->userName, s->currentPage);
  return true;
}

bool menuFailure(AgentSession* s) {
  if (s->accountWord(kAccountInbox) == 0) s->report("INBOX_NOT_FOUND");
  if (s->accountWord(kAccountTrash) == 0) s->report("TRASH_NOT_FOUND");
  return missingChild(s);
}

bool findMenuLinks(AgentSession* s) {
  s->report("FIND_LINKS_START");
  FrameWalk frames;
  if (hasFrames(s->engine)) {
    if (!frames.start(s->engine) || !frames.follow(s)) return menuFailure(s);
  }
  for (int hop = 0; hop <= kMaxMenuHops; ++hop) {
    followCheckNew(s);
    if (bindMenuLinks(s)) return true;
    if (hop == kMaxMenuHops) break;
    FileID before = s->currentPage;
    OwnedHits next(linksByText(s, kSlotFolderList));
    if (!next && frames.active()) {
      if (!frames.follow(s)) return menuFailure(s);
      continue;
    }
    if (!next) next.list = linksByText(s, kSlotMail);
    if (!next) return menuFailure(s);
    if (!followFirstLink(s, s->engine, next.list) || s->currentPage == before) return false;
    frames.stop();
  }
  return menuFailure(s);
}

}  // namespace

bool webLogin(AgentSession* s) {
  if (!s->engine || !s->startUrl) return false;
  s->report("LOGIN_START");
  requestNavigation(s->engine, s->startUrl);
  if (!runNavigation(s, s->engine)) return false;
  int32_t form = -1, button = -1;
  if (hasFrames(s->engine) ? !loginFormInFrames(s, &form) : !loginFormByLinks(s, &form))
    return false;
  if (!findLoginButton(s, s->engine, form, &button)) return missingChild(s);
  s->report("TRANSMIT_LOGIN");
  if (!clickElement(s, s->engine, button)) return false;
  if (!findMenuLinks(s)) return false;
  s->report("LOGIN_SUCCESS");
  return true;
}

bool AgentSession::login() {
  if (accountWord(kAccountInbox) && accountWord(kAccountTrash)) return true;
  return webLogin(this);
}
