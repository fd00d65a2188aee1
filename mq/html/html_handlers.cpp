// Event handlers with "this", and the page's timer queue.
#include "mq/html/html_handlers.h"

#include <algorithm>
#include <string>
#include "common/crc32.h"
#include "mq/html/host_collection.h"
#include "mq/html/html_limits.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_run.h"
#include "mq/script/js_share.h"

namespace {

// Where a handler finds its "this" and a timer its function: members of the document
// object under names no page script spells.
const WChar kThisMember[] = u" handler this";
const WChar kTimerMemberPrefix[] = u" timer ";

bool isBlank(WChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The handler's body: leading blanks and a "javascript:" label dropped.
const WChar* handlerBody(const WChar* text) {
  while (isBlank(*text)) ++text;
  if (wcompareNI(text, u"javascript:", 11) == 0) text += 11;
  return text;
}

void dropMember(JSVirtualMachine* vm, JSNode* object, const WChar* name) {
  if (JSNode* old = object ? findByName(object, nameHash(name)) : nullptr) {
    detachNode(old);
    deferFree(vm, old);
  }
}

bool setMemberNode(JSNode* object, const WChar* name, JSNode* value) {
  if (value && setMember(object, kIndexNone, nameHash(name), value)) return true;
  freeNode(value);
  return false;
}

// Runs code at the global level; true with *returned set when it ran. The global
// return register is set aside meanwhile: it may hold the result of an earlier call,
// which code without a return of its own would report.
// With keepCode the compiled code stays until the page is reset, so that functions it
// makes (a timer's, a handler's) can still be called after the run.
bool runAtGlobal(HtmlEngine* engine, const std::u16string& code, int32_t* returned,
                 bool keepCode = false) {
  JSNode* global = engine->globalObject;
  JSNode* saved = findByIndex(global, kReturnRegister);
  if (saved) detachNode(saved);
  *returned = 1;
  bool ran = runScriptText(engine, code.c_str(), code.size(), nullptr, returned, !keepCode);
  if (JSNode* left = findByIndex(global, kReturnRegister)) {
    detachNode(left);
    deferFree(engine, left);
  }
  if (saved && !setMember(global, kReturnRegister, 0, saved)) freeNode(saved);
  return ran;
}

std::u16string indexText(int32_t i) {
  WChar digits[16];
  wnumberToText(digits, i, 10);
  return digits;
}

// The index under which array holds object (directly or by reference), or -1.
int32_t indexIn(const JSNode* array, const JSNode* object) {
  for (const JSNode* c = array ? array->firstChild : nullptr; c; c = c->next) {
    const JSNode* target = c->kind == JSK_REFERENCE ? referencedNode(c) : c;
    if (target == object && c->index >= 0) return c->index;
  }
  return -1;
}

// "document.forms[2]" or "document.forms[2].elements[5]" for a form or one of its
// controls, the way a handler's "this" reaches the very object; empty for other nodes.
std::u16string formsPath(HtmlEngine* engine, int32_t node) {
  JSNode* object = elementObject(engine, node);
  JSNode* forms = pinnedNode(engine->formsArray);
  if (!object || !forms) return u"";
  int32_t formIndex = indexIn(forms, object);
  if (formIndex >= 0) return u"document.forms[" + indexText(formIndex) + u"]";
  for (const JSNode* f = forms->firstChild; f; f = f->next) {
    const JSNode* elements = f->index >= 0 ? findByName(f, nameHash(u"elements")) : nullptr;
    int32_t at = indexIn(elements, object);
    if (at >= 0)
      return u"document.forms[" + indexText(f->index) + u"].elements[" + indexText(at) + u"]";
  }
  return u"";
}

std::u16string timerMemberName(int32_t id) {
  WChar digits[16];
  wnumberToText(digits, id, 10);
  return std::u16string(kTimerMemberPrefix) + digits;
}

}  // namespace

HandlerOutcome runNodeHandler(HtmlEngine* engine, int32_t node, HtmlAttr handler) {
  if (node < 0 || node >= engine->doc.nodeCount) return HandlerOutcome::kNone;
  const WChar* text = attributeValueAt(&engine->doc, node, handler);
  if (!text) return HandlerOutcome::kNone;
  // Copied: the handler may grow the pool, and with it move the attribute text.
  std::u16string body(handlerBody(text));
  // Inside a running script (a script's click()) the machine does not let a function
  // made by a nested run see all of the page's globals, so the body runs at the global
  // level there, without its "this"; there a returned 0 cancels too.
  if (engine->callDepth > 0) {
    int32_t returned = 1;
    bool ran = runAtGlobal(engine, body, &returned);
    return ran && returned == 0 ? HandlerOutcome::kCancelled : HandlerOutcome::kProceed;
  }
  std::u16string self = formsPath(engine, node);
  JSNode* document = pinnedNode(engine->documentObject);
  bool parked = self.empty() && document &&
                setMemberNode(document, kThisMember, newNodeObject(engine, node));
  if (parked) self = u"document[\"" + std::u16string(kThisMember) + u"\"]";
  if (self.empty()) self = u"this";
  std::u16string code =
      u"return (function () {\n" + body + u"\n}).call(" + self + u") !== false;";
  int32_t returned = 1;
  bool ran = runAtGlobal(engine, code, &returned);
  if (parked) dropMember(engine, pinnedNode(engine->documentObject), kThisMember);
  return ran && returned == 0 ? HandlerOutcome::kCancelled : HandlerOutcome::kProceed;
}

namespace {

// Whether object holds a function under name (directly or by reference).
bool holdsFunction(const JSNode* object, const WChar* name) {
  const JSNode* member = object ? findByName(object, nameHash(name)) : nullptr;
  if (member && member->kind == JSK_REFERENCE) member = referencedNode(member);
  return member && member->kind == JSK_FUNCTION;
}

}  // namespace

// The body's handler and a script's onload (window.onload, or a bare global at the top
// level) share one slot: the later one wins, so the body's tag replaces what a script
// in the head set.
void HtmlEngine::setBodyOnload(int32_t textOffset) {
  if (bodyOnload >= 0) return;   // a second body adds only what the first lacked
  bodyOnload = textOffset;
  dropMember(this, pinnedNode(windowObject), u"onload");
  dropMember(this, globalObject, u"onload");
}

void runPageOnload(HtmlEngine* engine) {
  if (engine->stopCheck()) return;
  std::u16string code;
  if (holdsFunction(pinnedNode(engine->windowObject), u"onload")) {
    code = u"window.onload();";
  } else if (holdsFunction(engine->globalObject, u"onload")) {
    code = u"onload.call(window);";
  } else if (const WChar* text = poolText(&engine->doc, engine->bodyOnload)) {
    // Copied into the code: the handler may grow the pool, and with it move the text.
    code = u"(function () {\n" + std::u16string(handlerBody(text)) + u"\n}).call(window);";
  } else {
    return;
  }
  int32_t returned = 1;
  runAtGlobal(engine, code, &returned, true);
}

int32_t addPageTimer(HtmlEngine* engine, JSNode* function, const WChar* script, int32_t delayMs) {
  if (engine->timers.size() >= kMaxPendingTimers || (!function && !script)) return 0;
  HtmlTimer timer;
  timer.id = engine->nextTimerId++;
  timer.due = engine->timerClockMs + int64_t(std::max(delayMs, 0));
  timer.order = engine->timerOrder++;
  if (function) {
    JSNode* document = pinnedNode(engine->documentObject);
    std::u16string member = timerMemberName(timer.id);
    if (!document || !setMemberNode(document, member.c_str(), shareValue(engine, function)))
      return 0;
    timer.script = u"document[\"" + member + u"\"]()";
    timer.member = member;
  } else {
    timer.script = script;
  }
  engine->timers.push_back(std::move(timer));
  return engine->timers.back().id;
}

void clearPageTimer(HtmlEngine* engine, int32_t id) {
  auto& timers = engine->timers;
  for (size_t i = 0; i < timers.size(); ++i) {
    if (timers[i].id != id) continue;
    if (!timers[i].member.empty())
      dropMember(engine, pinnedNode(engine->documentObject), timers[i].member.c_str());
    timers.erase(timers.begin() + long(i));
    return;
  }
}

void runPageTimers(HtmlEngine* engine) {
  for (int runs = 0; runs < kMaxTimerRuns && !engine->timers.empty(); ++runs) {
    if (engine->stopCheck()) return;
    auto next = std::min_element(engine->timers.begin(), engine->timers.end(),
                                 [](const HtmlTimer& a, const HtmlTimer& b) {
                                   return a.due != b.due ? a.due < b.due : a.order < b.order;
                                 });
    // A timer further off than the limit is one a visitor would not wait for.
    if (next->due > kMaxTimerDelayMs) return;
    HtmlTimer timer = std::move(*next);
    engine->timers.erase(next);
    engine->timerClockMs = timer.due;
    int before = engine->navigationRequests;
    int32_t returned = 1;
    runAtGlobal(engine, timer.script, &returned);
    if (!timer.member.empty())
      dropMember(engine, pinnedNode(engine->documentObject), timer.member.c_str());
    if (engine->navigationRequests != before) return;   // the page is being left
  }
}
