// The Location class: the parts of the engine's page URL as browsers give them, and
// navigation requests. Relative addresses are resolved by the agent against the page.
#include "mq/html/host_classes.h"
#include "mq/html/host_internal.h"
#include "mq/html/page_url.h"

namespace {

using PartReader = std::u16string (*)(const PageUrlParts&);

// The part properties all come through here; each hands in a small reader that picks its piece
// from the split URL. The engine is looked up before the mode test, but a write succeeds whether
// or not one is found.
bool urlPart(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value, PartReader part) {
  HtmlEngine* engine = handlerEngine(vm, self);
  // Writing a part is accepted; only href, assign and replace navigate.
  if (mode != JSP_READ) return true;
  PageUrlParts parts;
  // Null text becomes "", so a location without an engine, or with a page URL that does not split,
  // reads as empty instead of failing the script.
  if (!engine || !splitPageUrl(engine->pageUrl, &parts)) return resultText(value, nullptr);
  return resultText(value, part(parts).c_str());
}

// The lambda captures nothing, which is what lets it convert to the plain function pointer
// PartReader.
#define URL_PART(fn, expr)                                                 \
  bool fn(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {  \
    return urlPart(vm, self, mode, value,                                  \
                   [](const PageUrlParts& p) -> std::u16string { return expr; }); \
  }
URL_PART(protocol, p.protocol)
URL_PART(host, p.host())
URL_PART(hostname, p.hostname)
URL_PART(port, p.port)
URL_PART(pathname, p.pathname)
URL_PART(search, p.search)
URL_PART(hash, p.hash)

bool href(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  HtmlEngine* engine = handlerEngine(vm, self);
  // Unlike the part properties, a write here can fail: without an engine or a text form of the
  // value the handler returns false.
  if (mode != JSP_READ) return requestNavigationTo(engine, *value);
  return resultText(value, engine ? engine->pageUrl : nullptr);
}

bool assign(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  // A call without an argument is a failure, and *result is set only once the request has been
  // made.
  if (argc < 1 || !requestNavigationTo(handlerEngine(vm, self), argv[0])) return false;
  return resultUndefined(result);
}

// The page again, fetched anew.
bool reload(JSVirtualMachine* vm, JSNode* self, int, JSNode**, JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  // With no engine or no page URL nothing is requested, yet the call still succeeds with
  // undefined.
  if (engine && engine->pageUrl) requestNavigation(engine, engine->pageUrl);
  return resultUndefined(result);
}

bool toString(JSVirtualMachine* vm, JSNode* self, int, JSNode**, JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  return resultText(result, engine ? engine->pageUrl : nullptr);
}

JSMember kMembers[] = {
    jsMethod(u"assign", assign),
    jsMethod(u"replace", assign),
    jsMethod(u"reload", reload),
    jsMethod(u"toString", toString),
    jsMethod(u"valueOf", toString),
    jsProperty(u"protocol", protocol),
    jsProperty(u"host", host),
    jsProperty(u"hostname", hostname),
    jsProperty(u"port", port),
    jsProperty(u"pathname", pathname),
    jsProperty(u"search", search),
    jsProperty(u"hash", hash),
    jsProperty(u"href", href),
};

// A location converted to text is its address ("" + location), as in browsers.
class JSLocation : public JSObject {
 public:
  JSLocation() : JSObject(kMembers, sizeof kMembers / sizeof kMembers[0], u"Location") {}
  // No machine is passed in, so the engine comes from hostEngine, without handlerEngine's check of
  // the caller. The result is a separate copy of the page URL, or null when there is none.
  WChar* instanceText(const JSNode* self) const override {
    HtmlEngine* engine = hostEngine(self);
    return engine && engine->pageUrl ? wideDup(engine->pageUrl) : nullptr;
  }
};

}  // namespace

uint16_t registerLocationClass() {
  // Built on the first call only; later calls return the same kind.
  static JSLocation cls;
  return cls.kind;
}

uint32_t locationMemberCount() { return sizeof kMembers / sizeof kMembers[0]; }
