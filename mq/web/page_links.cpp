// Following links and pressing inputs.
#include <cstdlib>

#include "mq/html/html_engine.h"
#include "mq/html/html_handlers.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_run.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"
#include "mq/web/page_script.h"

namespace {

constexpr int32_t kSubmittingInputs = kInputSubmit | kInputImage;

bool validNode(const HtmlEngine* e, int32_t index) {
  return index >= 0 && index < e->doc.nodeCount;
}

Visit undoClick(HtmlEngine* e, int32_t index) {
  setChecked(e, index, false);
  return Visit();
}

}  // namespace

Visit followLinkInto(Browser& b, HtmlEngine* target, HtmlEngine* e, int32_t index) {
  if (!validNode(e, index) || e->doc.nodes[index].tag != kTagA) return Visit();
  // The onclick runs, but its false does not keep the link from being followed: such
  // handlers mostly open the page in a window of its own, which the agent has not.
  runNodeHandler(e, index, kAttrOnclick);
  const WChar* href = attributeValueAt(&e->doc, index, kAttrHref);
  WStringPtr url(href ? resolveInDocument(&e->doc, e->pageUrl, href) : nullptr);
  if (!url) return Visit();
  HtmlEngine* into = target ? target : e;
  if (isJavascriptUrl(url.get())) {
    runScript(e, url.get() + kJavascriptPrefixUnits);
    if (target) {
      if (e->navigation == kNavNone && target->navigation == kNavNone) return Visit{true};
      if (e->navigation == kNavGoTo && e->navigationUrl) {
        requestNavigation(target, e->navigationUrl);
        clearNavigation(e);
      }
    }
  } else {
    requestNavigation(into, url.get());
  }
  return runNavigation(b, into);
}

Visit followLink(Browser& b, HtmlEngine* e, int32_t index) {
  return followLinkInto(b, nullptr, e, index);
}

Visit followFirstLink(Browser& b, HtmlEngine* e, const HitList* hits) {
  return followFirstLinkInto(b, nullptr, e, hits);
}

Visit followFirstLinkInto(Browser& b, HtmlEngine* target, HtmlEngine* e,
                          const HitList* hits) {
  if (!hits || hits->count() == 0) return Visit();
  return followLinkInto(b, target, e, (*hits)[0].node);
}

int32_t firstLinkWithHref(HtmlEngine* e, const HitList* hits) {
  for (int32_t i = 0; hits && i < hits->count(); ++i) {
    int32_t node = (*hits)[i].node;
    if (validNode(e, node) && attributeValueAt(&e->doc, node, kAttrHref)) return node;
  }
  return -1;
}

// As a user's press: the onclick runs with the input as "this"; returning false
// cancels the press, and then only what the handler asked for itself is followed.
Visit clickElement(Browser& b, HtmlEngine* e, int32_t index) {
  // A disabled control does nothing when pressed.
  if (!validNode(e, index) || elementDisabled(e, index) || !setChecked(e, index, true))
    return Visit();
  int32_t type = 0;
  if (!inputType(&e->doc, index, &type)) return undoClick(e, index);
  clearNavigation(e);
  e->navigation = kNavNone;
  HandlerOutcome outcome = runNodeHandler(e, index, kAttrOnclick);
  bool requested = e->navigation != kNavNone;
  if (outcome == HandlerOutcome::kCancelled && !requested) {
    if (type & kSubmittingInputs)
      b.log().info(u"A button's click handler cancelled the press and went nowhere.");
    return undoClick(e, index);
  }
  int32_t form = e->doc.nodes[index].data;
  if (!requested && form >= 0 && (type & kSubmittingInputs) && !requestUserSubmit(e, form))
    return undoClick(e, index);
  Visit visit = runNavigation(b, e);
  return visit ? visit : undoClick(e, index);
}

Visit clickFirst(Browser& b, HtmlEngine* e, const HitList* hits) {
  if (!hits || hits->count() == 0) return Visit();
  return clickElement(b, e, (*hits)[0].node);
}
