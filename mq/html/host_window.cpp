// The Navigator and Window classes: a fixed browser of its time. The timers, the
// location and the windows of the frames reach the engine.
#include "mq/html/host_classes.h"
#include "mq/html/host_internal.h"
#include "mq/html/html_handlers.h"
#include "mq/html/html_limits.h"
#include "mq/script/js_convert.h"
#include "pgf/pgf_constants.h"

#include <cstring>

namespace {

// --- Navigator ---

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenColorDepth = 32;
// With a screen height of 768, availHeight reads 738. availWidth is not reduced and stays 1024.
constexpr int kTaskbarHeight = 30;   // availHeight leaves the desktop's task bar out

// The expression is pasted into a handler whose output parameter is called value, so each use must
// store its result through that name.
HOST_CONSTANT(undefinedValue, resultUndefined(value))
HOST_CONSTANT(trueValue, resultBool(value, true))
HOST_CONSTANT(falseValue, resultBool(value, false))
HOST_CONSTANT(emptyText, resultText(value, nullptr))
HOST_CONSTANT(zero, resultInt(value, 0))
HOST_CONSTANT(appCodeName, resultAscii(value, "Mozilla"))
HOST_CONSTANT(appName, resultAscii(value, "Microsoft Internet Explorer"))
HOST_CONSTANT(english, resultAscii(value, "en"))
HOST_CONSTANT(cpuClass, resultAscii(value, "x86"))
HOST_CONSTANT(platform, resultAscii(value, "Win32"))

// The User-Agent the pages are fetched with: the service's, else the fetch tool's own.
const char* agentText(JSVirtualMachine* vm) {
  // The cast gives null when the calling machine is not an HtmlEngine, and the default agent text
  // is then used, as it is for an empty userAgent.
  const HtmlEngine* engine = dynamic_cast<HtmlEngine*>(vm);
  // The pointer may lead into the engine's own string, so it is good only while that string is
  // unchanged; the callers use it at once.
  return engine && !engine->userAgent.empty() ? engine->userAgent.c_str() : pgf::kUserAgent;
}

bool userAgent(JSVirtualMachine* vm, JSNode*, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  return resultAscii(value, agentText(vm));
}

// As browsers give it: the User-Agent after its product name ("Mozilla/"), so that
// parseInt reads the product version; the whole text when it has no such name.
bool appVersion(JSVirtualMachine* vm, JSNode*, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  const char* agent = agentText(vm);
  const char* slash = std::strchr(agent, '/');
  // "Mozilla/4.0 (compatible)" gives "4.0 (compatible)". A text whose first slash is its last
  // character is returned whole, so a non-empty agent never reads as empty.
  return resultAscii(value, slash && slash[1] ? slash + 1 : agent);
}

bool returnFalse(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return resultBool(result, false);
}
bool returnTrue(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return resultBool(result, true);
}
bool returnEmpty(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return resultText(result, nullptr);
}

// The navigator carries no payload: it is found through the calling engine.
bool navigatorCopy(JSVirtualMachine* vm, JSNode*, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  // The handler ignores self, because a navigator object has nothing in it that leads to an
  // engine; hostEngine would find none.
  HtmlEngine* engine = dynamic_cast<HtmlEngine*>(vm);
  return resultReference(value, engine ? pinnedNode(engine->navigatorObject) : nullptr);
}

// The four language properties share one handler and so cannot disagree. A write to any property
// here is accepted and changes nothing.
JSMember kNavigatorMembers[] = {
    jsMethod(u"javaEnabled", returnFalse),
    jsMethod(u"preference", returnEmpty),
    jsMethod(u"taintEnabled", returnTrue),
    jsProperty(u"appCodeName", appCodeName),
    jsProperty(u"appMinorVersion", zero),
    jsProperty(u"appName", appName),
    jsProperty(u"appVersion", appVersion),
    jsProperty(u"browserLanguage", english),
    jsProperty(u"language", english),
    jsProperty(u"systemLanguage", english),
    jsProperty(u"userLanguage", english),
    jsProperty(u"cookieEnabled", trueValue),
    jsProperty(u"cpuClass", cpuClass),
    jsProperty(u"navigator", navigatorCopy),
    jsProperty(u"onLine", trueValue),
    jsProperty(u"platform", platform),
    jsProperty(u"userAgent", userAgent),
    jsProperty(u"userProfile", undefinedValue),
};

// --- Window ---

// setTimeout(code or function, delay) and setInterval, which runs once: the timer
// runs after the page's scripts (html_handlers.h). The result is the timer's id.
bool setTimeout(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  // The engine must be the calling machine itself. When it is not, no timer is added and the
  // script still gets a number, 0.
  HtmlEngine* engine = handlerEngine(vm, self);
  int32_t delay = 0;
  // A missing delay counts as 0. The reset after a failed conversion makes the delay 0 whatever
  // toInteger left in the variable.
  if (argc >= 2 && argv[1] && !toInteger(argv[1], &delay)) delay = 0;
  int32_t id = 0;
  // The id stays 0 when there is no engine, no first argument or no usable code, and the call
  // still succeeds.
  if (engine && argc >= 1 && argv[0]) {
    // A function held in a variable may arrive as a reference, so the reference is followed before
    // the kind is tested; otherwise such a function would be taken for source text.
    JSNode* first = argv[0]->kind == JSK_REFERENCE ? referencedNode(argv[0]) : argv[0];
    if (first && first->kind == JSK_FUNCTION) {
      // The argument is passed on as it came, reference included; the node found above serves only
      // to choose the branch.
      id = addPageTimer(engine, argv[0], nullptr, delay);
    } else if (first) {
      // Anything that is not a function is turned into text and scheduled as source code. If the
      // conversion fails, no timer is added.
      WStringPtr code(toText(first));
      if (code) id = addPageTimer(engine, nullptr, code.get(), delay);
    }
  }
  return resultInt(result, id);
}

bool clearTimeout(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  int32_t id = 0;
  // An argument that does not convert to an integer leaves the timers alone; the script gets
  // undefined either way. clearInterval uses this handler too, as both kinds of timer come from
  // setTimeout.
  if (engine && argc >= 1 && toInteger(argv[0], &id)) clearPageTimer(engine, id);
  return resultUndefined(result);
}

// One value serves the dialog sizes and positions as well as the page offsets.
HOST_CONSTANT(hundred, resultInt(value, 100))
HOST_CONSTANT(height, resultInt(value, 640))
HOST_CONSTANT(width, resultInt(value, 480))

bool clientInformation(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  // This is the same node that the navigator property returns, so both names lead to one object.
  return resultReference(value, engine ? pinnedNode(engine->navigatorObject) : nullptr);
}

bool navigator(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  // Without an engine the property reads as null, not undefined; the document and screen
  // properties do the same.
  return resultReference(value, engine ? pinnedNode(engine->navigatorObject) : nullptr);
}

bool document(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  // Each read refers to the engine's one document object, so properties a script reaches through
  // window.document belong to the same node every time.
  return resultReference(value, engine ? pinnedNode(engine->documentObject) : nullptr);
}

bool screen(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  return resultReference(value, engine ? pinnedNode(engine->screenObject) : nullptr);
}

// Unlike its neighbours this property acts on a write: assigning text to it requests a navigation,
// and the handler fails if there is no engine or no text. A read makes a new Location object each
// time instead of referring to a pinned one.
bool location(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode == JSP_READ) return readLocation(vm, self, value);
  return requestNavigationTo(handlerEngine(vm, self), *value);
}

// The window object of the engine whose global object is global, or null.
JSNode* windowOfGlobal(const JSNode* global) {
  // The engine is found by the handle of the global node itself, not by a payload inside it, so
  // callers must pass a global object and not a window object.
  HtmlEngine* engine = global ? engineOfGlobal(global->handle) : nullptr;
  return engine ? pinnedNode(engine->windowObject) : nullptr;
}

// A top-level page is its own parent, as in browsers; a frame whose parent has gone
// has none.
bool parent(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  if (!engine) return resultReference(value, nullptr);
  // The stored pointer is tested directly, because pinnedNode alone could not tell a page that
  // never had a parent from a frame whose parent has gone. The first reads as its own window, the
  // second as null.
  bool topLevel = engine->parentWindow.node == nullptr;
  return resultReference(value, topLevel ? pinnedNode(engine->windowObject)
                                         : windowOfGlobal(pinnedNode(engine->parentWindow)));
}

// Up the parent windows to the engine that has none (bounded against cycles).
bool top(JSVirtualMachine* vm, JSNode* object, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, object);
  // If page A holds frame B and B holds frame C, a read from C moves to B, then to A, and stops
  // there because A has no parent. The result is A's window.
  for (int depth = 0; engine && depth < kMaxWindowDepth; ++depth) {
    JSNode* up = pinnedNode(engine->parentWindow);
    HtmlEngine* parentEngine = up ? engineOfGlobal(up->handle) : nullptr;
    // A parent that can no longer be found also ends the climb, so the highest engine reached
    // counts as the top. This differs from the parent property, which reads null in that case.
    if (!parentEngine) break;
    engine = parentEngine;
  }
  return resultReference(value, engine ? pinnedNode(engine->windowObject) : nullptr);
}

// window, self and frames are the one window object: top == self, window == self.
bool window(JSVirtualMachine* vm, JSNode* object, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, object);
  // The reference goes to the engine's pinned window object even when self is another node bound
  // to that engine, which keeps the names equal when compared.
  return resultReference(value, engine ? pinnedNode(engine->windowObject) : nullptr);
}

// The number of frames the page holds.
bool frameCount(JSVirtualMachine* vm, JSNode* object, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, object);
  int32_t count = 0;
  // The nodes are scanned anew on each read, so the number follows the tree as it stands. Both
  // tags count: two FRAME elements and one IFRAME give 3. Without an engine the loop never starts
  // and the result is 0.
  for (int32_t i = 0; engine && i < engine->doc.nodeCount; ++i)
    if (engine->doc.nodes[i].tag == kTagFrame || engine->doc.nodes[i].tag == kTagIframe) ++count;
  return resultInt(value, count);
}

// Rows with hostNothing give undefined, so confirm reads as false in a condition, and atob or
// prompt yield no text. opener shares the parent handler, so a top-level page is also its own
// opener. setInterval shares setTimeout and therefore fires once. A row that gets behaviour of its
// own needs a new handler, since changing hostNothing would change all the others.
JSMember kWindowMembers[] = {
    jsMethod(u"alert", hostNothing),
    jsMethod(u"atob", hostNothing),
    jsMethod(u"back", hostNothing),
    jsMethod(u"blur", hostNothing),
    jsMethod(u"btoa", hostNothing),
    jsMethod(u"captureEvents", hostNothing),
    jsMethod(u"clearInterval", clearTimeout),
    jsMethod(u"clearTimeout", clearTimeout),
    jsMethod(u"close", hostNothing),
    jsMethod(u"confirm", hostNothing),
    jsMethod(u"disableExternalCapture", hostNothing),
    jsMethod(u"enableExternalCapture", hostNothing),
    jsMethod(u"execScript", hostNothing),
    jsMethod(u"find", hostNothing),
    jsMethod(u"focus", hostNothing),
    jsMethod(u"forward", hostNothing),
    jsMethod(u"handleEvent", hostNothing),
    jsMethod(u"home", hostNothing),
    jsMethod(u"moveBy", hostNothing),
    jsMethod(u"moveTo", hostNothing),
    jsMethod(u"open", hostNothing),
    jsMethod(u"print", hostNothing),
    jsMethod(u"prompt", hostNothing),
    jsMethod(u"releaseEvents", hostNothing),
    jsMethod(u"resizeBy", hostNothing),
    jsMethod(u"resizeTo", hostNothing),
    jsMethod(u"routeEvent", hostNothing),
    jsMethod(u"scroll", hostNothing),
    jsMethod(u"scrollBy", hostNothing),
    jsMethod(u"scrollTo", hostNothing),
    jsMethod(u"setInterval", setTimeout),
    jsMethod(u"showHelp", hostNothing),
    jsMethod(u"showModalDialog", hostNothing),
    jsMethod(u"stop", hostNothing),
    jsMethod(u"setTimeout", setTimeout),
    jsProperty(u"closed", falseValue),
    jsProperty(u"returnValue", falseValue),
    jsProperty(u"clientInformation", clientInformation),
    jsProperty(u"defaultStatus", emptyText),
    jsProperty(u"status", emptyText),
    jsProperty(u"name", emptyText),
    jsProperty(u"dialogArguments", emptyText),
    jsProperty(u"dialogHeight", hundred),
    jsProperty(u"dialogLeft", hundred),
    jsProperty(u"dialogTop", hundred),
    jsProperty(u"dialogWidth", hundred),
    jsProperty(u"pageXOffset", hundred),
    jsProperty(u"pageYOffset", hundred),
    jsProperty(u"innerHeight", height),
    jsProperty(u"outerHeight", height),
    jsProperty(u"innerWidth", width),
    jsProperty(u"outerWidth", width),
    jsProperty(u"locationbar", trueValue),
    jsProperty(u"menubar", trueValue),
    jsProperty(u"offscreenBuffering", trueValue),
    jsProperty(u"personalbar", trueValue),
    jsProperty(u"scrollbars", trueValue),
    jsProperty(u"statusbar", trueValue),
    jsProperty(u"toolbar", trueValue),
    jsProperty(u"location", location),
    jsProperty(u"document", document),
    jsProperty(u"navigator", navigator),
    jsProperty(u"screen", screen),
    jsProperty(u"opener", parent),
    jsProperty(u"parent", parent),
    jsProperty(u"self", window),
    jsProperty(u"top", top),
    jsProperty(u"window", window),
    jsProperty(u"frames", window),
    jsProperty(u"length", frameCount),
};

// --- Screen: a common desktop of the time ---

HOST_CONSTANT(screenWidth, resultInt(value, kScreenWidth))
HOST_CONSTANT(screenHeight, resultInt(value, kScreenHeight))
HOST_CONSTANT(availHeight, resultInt(value, kScreenHeight - kTaskbarHeight))
HOST_CONSTANT(colorDepth, resultInt(value, kScreenColorDepth))

JSMember kScreenMembers[] = {
    jsProperty(u"availHeight", availHeight),
    jsProperty(u"availWidth", screenWidth),
    jsProperty(u"colorDepth", colorDepth),
    jsProperty(u"height", screenHeight),
    jsProperty(u"pixelDepth", colorDepth),
    jsProperty(u"width", screenWidth),
};

// The class adds nothing to JSObject beyond its table, the number of rows and its name. All its
// values are constants, so the handlers need neither an engine nor a payload.
class JSScreen : public JSObject {
 public:
  JSScreen() : JSObject(kScreenMembers, sizeof kScreenMembers / sizeof kScreenMembers[0], u"Screen") {}
};

// The agent text and the navigator property depend on the calling machine, so one class object can
// serve several engines.
class JSNavigator : public JSObject {
 public:
  JSNavigator()
      : JSObject(kNavigatorMembers, sizeof kNavigatorMembers / sizeof kNavigatorMembers[0],
                 u"Navigator") {}
};

// No state of a page is kept here; the handlers find the engine through the object they are called
// on.
class JSWindow : public JSObject {
 public:
  JSWindow()
      : JSObject(kWindowMembers, sizeof kWindowMembers / sizeof kWindowMembers[0], u"Window") {}
};

}  // namespace

// The class object is a local static, made on the first call and kept to the end of the program,
// so repeated registration returns the same kind.
uint16_t registerNavigatorClass() {
  static JSNavigator cls;
  return cls.kind;
}

uint16_t registerScreenClass() {
  static JSScreen cls;
  return cls.kind;
}

uint16_t registerWindowClass() {
  static JSWindow cls;
  return cls.kind;
}

// The counts are taken from the tables themselves, so adding or removing a row needs no second
// change.
uint32_t navigatorMemberCount() { return sizeof kNavigatorMembers / sizeof kNavigatorMembers[0]; }
uint32_t screenMemberCount() { return sizeof kScreenMembers / sizeof kScreenMembers[0]; }
uint32_t windowMemberCount() { return sizeof kWindowMembers / sizeof kWindowMembers[0]; }
