// Registration order fixes the class kinds: Global, Math, String (always kind 2),
// Array, Date.
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"

void jsLinkStandardClasses() {
  registerGlobalClass();
  registerMathClass();
  registerStringClass();
  registerArrayClass();
  registerDateClass();
}
