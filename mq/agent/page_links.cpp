// Following links and pressing inputs.
#include <cstdlib>

#include "mq/agent/agent_session.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/agent/page_script.h"
#include "mq/agent/url_resolve.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_run.h"

namespace {

constexpr int32_t kSubmittingInputs = kInputSubmit | kInputImage;

bool validNode(const HtmlEngine* e, int32_t index) {
  return index >= 0 && index < e->doc.nodeCount;
}

// Always false, so a failing press can undo its mark and return in one statement.
bool undoClick(HtmlEngine* e, int32_t index) {
  setChecked(e, index, false);
  return false;
}

}  // namespace

bool followLinkInto(AgentSession* s, HtmlEngine* target, HtmlEngine* e, int32_t index) {
  if (!validNode(e, index) || e->doc.nodes[index].tag != kTagA) return false;
  // The handler runs before href is read, and the link is followed whatever the script returns.
  if (const WChar* onclick = attributeValueAt(&e->doc, index, kAttrOnclick))
    runScript(e, onclick);
  const WChar* href = attributeValueAt(&e->doc, index, kAttrHref);
  WStringPtr url(href ? resolveUrl(e->pageUrl, href) : nullptr);
  if (!url) return false;
  HtmlEngine* into = target ? target : e;
  if (isJavascriptUrl(url.get())) {
    runScript(e, url.get() + kJavascriptPrefixUnits);
    if (target) {
      // The script ran in e, so what it asked for is pending there. With no request in either
      // engine the link has done its work, though no page was loaded.
      if (e->navigation == kNavNone && target->navigation == kNavNone) return true;
      // The go-to request moves to target and is cleared in e, so a later run on e does not repeat
      // it.
      if (e->navigation == kNavGoTo && e->navigationUrl) {
        requestNavigation(target, e->navigationUrl);
        clearNavigation(e);
      }
    }
  } else {
    requestNavigation(into, url.get());
  }
  return runNavigation(s, into);
}

bool followLink(AgentSession* s, HtmlEngine* e, int32_t index) {
  return followLinkInto(s, nullptr, e, index);
}

bool followFirstLink(AgentSession* s, HtmlEngine* e, const HitList* hits) {
  return hits && hits->count() > 0 && followLinkInto(s, nullptr, e, (*hits)[0].node);
}

bool followFirstLinkInto(AgentSession* s, HtmlEngine* target, HtmlEngine* e,
                         const HitList* hits) {
  return hits && hits->count() > 0 && followLinkInto(s, target, e, (*hits)[0].node);
}

int32_t firstLinkWithHref(AgentSession*, HtmlEngine* e, const HitList* hits) {
  for (int32_t i = 0; hits && i < hits->count(); ++i) {
    // A hit without href is passed over, unlike in followFirstLink, which takes the first hit
    // whatever it is.
    int32_t node = (*hits)[i].node;
    if (validNode(e, node) && attributeValueAt(&e->doc, node, kAttrHref)) return node;
  }
  return -1;
}

bool clickElement(AgentSession* s, HtmlEngine* e, int32_t index) {
  if (!validNode(e, index) || !setChecked(e, index, true)) return false;
  int32_t type = 0;
  if (!inputType(&e->doc, index, &type)) return undoClick(e, index);
  bool requested = false;
  if (const WChar* onclick = attributeValueAt(&e->doc, index, kAttrOnclick)) {
    // A failing handler ends the press for submit and image inputs; for others the press goes on.
    if (!runScript(e, handlerScript(onclick)) && (type & kSubmittingInputs))
      return undoClick(e, index);
    requested = e->navigation != kNavNone;
  }
  int32_t form = e->doc.nodes[index].data;
  // A request made by the handler takes the place of the form's own submit, so one press does not
  // ask for both.
  if (!requested && form >= 0 && (type & kSubmittingInputs) && !requestSubmit(e, form))
    return undoClick(e, index);
  // With nothing pending runNavigation returns true, so a press that leads nowhere succeeds and
  // stays checked.
  return runNavigation(s, e) || undoClick(e, index);
}

bool clickFirst(AgentSession* s, HtmlEngine* e, const HitList* hits) {
  return hits && hits->count() > 0 && clickElement(s, e, (*hits)[0].node);
}
