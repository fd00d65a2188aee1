// Registration order fixes the class kinds: Global, Math, String (always kind 2),
// Array, Date; then the number methods, the String object, RegExp, Object, the error
// kinds and the native function values.
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_builtins.h"

void jsLinkStandardClasses() {
  registerGlobalClass();
  registerMathClass();
  registerStringClass();
  registerArrayClass();
  registerDateClass();
  registerNumberMethods();
  registerStringConstructor();
  registerRegExpClass();
  registerObjectClass();
  registerErrorClasses();
  registerNativeValues();
  registerJsonClass();
}
