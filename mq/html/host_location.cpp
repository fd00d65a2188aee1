// The Location class: the parts of the engine's page URL, and navigation requests.
#include "mq/html/host_classes.h"
#include "mq/html/host_internal.h"
#include "mq/text/regex.h"

namespace {

// Groups: 1 scheme, 2 host[:port], 3 host, 5 port, 6 path, 7 ?query, 8 #fragment.
const WChar kUrlPattern[] =
    u"(ftp|http)://(([^:/]*)(:([0-9]*))?)(/[^\\?]*)(\\?[^#]*)?(#.*)?";

enum UrlGroup { kProtocol = 1, kHost = 2, kHostname = 3, kPort = 5, kPathname = 6,
                kSearch = 7, kHash = 8 };

const Regex* urlPattern();

// One group of the page URL; an empty text when it took no part or nothing matched.
bool urlPart(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value, int group) {
  if (mode != JSP_READ) return false;
  HtmlEngine* engine = handlerEngine(vm, self);
  const WChar* url = engine ? engine->pageUrl : nullptr;
  RegexSpan* spans = nullptr;
  int count = url && urlPattern() ? searchRegex(urlPattern(), url, &spans, true) : 0;
  bool ok;
  if (group < count && spans[group].begin >= 0 && spans[group].end >= spans[group].begin) {
    *value = newString(url + spans[group].begin, size_t(spans[group].end - spans[group].begin));
    ok = *value != nullptr;
  } else {
    ok = resultText(value, nullptr);
  }
  freeMatch(spans);
  return ok;
}

#define URL_PART(fn, group) \
  bool fn(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) { \
    return urlPart(vm, self, mode, value, group);                        \
  }
URL_PART(protocol, kProtocol)
URL_PART(host, kHost)
URL_PART(hostname, kHostname)
URL_PART(port, kPort)
URL_PART(pathname, kPathname)
URL_PART(search, kSearch)
URL_PART(hash, kHash)

// Reads the whole page URL: scripts use href as the address of the page.
bool href(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  HtmlEngine* engine = handlerEngine(vm, self);
  if (mode != JSP_READ) return requestNavigationTo(engine, *value);
  return resultText(value, engine ? engine->pageUrl : nullptr);
}

bool assign(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  if (argc < 1 || !requestNavigationTo(handlerEngine(vm, self), argv[0])) return false;
  return resultUndefined(result);
}

JSMember kMembers[] = {
    jsMethod(u"assign", assign),
    jsMethod(u"replace", assign),
    jsMethod(u"reload", hostNothing),
    jsProperty(u"protocol", protocol),
    jsProperty(u"host", host),
    jsProperty(u"hostname", hostname),
    jsProperty(u"port", port),
    jsProperty(u"pathname", pathname),
    jsProperty(u"search", search),
    jsProperty(u"hash", hash),
    jsProperty(u"href", href),
};

// The expression is compiled once, with the class, and only read afterwards.
class JSLocation : public JSObject {
 public:
  JSLocation()
      : JSObject(kMembers, sizeof kMembers / sizeof kMembers[0], u"Location"),
        pattern(compileRegex(kUrlPattern)) {}
  ~JSLocation() override { freeRegex(pattern); }
  Regex* pattern;
};

JSLocation& locationClass() {
  static JSLocation cls;
  return cls;
}

const Regex* urlPattern() { return locationClass().pattern; }

}  // namespace

uint16_t registerLocationClass() { return locationClass().kind; }

uint32_t locationMemberCount() { return sizeof kMembers / sizeof kMembers[0]; }
