// Minimal standard classes: "Global" and "Math" with no members. The full built-in
// objects replace this file when mq/script/builtins is present.
#include "mq/script/js_builtins.h"
#include "mq/script/js_object.h"

namespace {

class StubGlobal : public JSObject {
 public:
  StubGlobal() : JSObject(nullptr, 0, u"Global") {}
};

class StubMath : public JSObject {
 public:
  StubMath() : JSObject(nullptr, 0, u"Math") {}
};

}  // namespace

void jsLinkStandardClasses() {
  static StubGlobal global;
  static StubMath math;
}
