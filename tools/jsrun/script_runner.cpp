/*
 * Runs one compiled image on a new machine and gathers what it printed and reported. runImageFile
 * creates the result record and a machine holding a pointer to it, installs the Console object,
 * then links and runs the image. During the run, report and printMethod append to that same record
 * through the pointer. If setup fails, the image is not run and ok stays false.
 */
#include "tools/jsrun/script_runner.h"

#include <cstdio>
#include <cstdlib>
#include "common/crc32.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_primitive.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_run.h"
#include "tools/jsrun/utf8.h"

namespace {

// The machine of the current run; print writes into its record.
class RunnerMachine : public JSVirtualMachine {
 public:
  explicit RunnerMachine(ScriptRun* run) : run_(run) {}
  int report(int code, int count, const WChar* text, int64_t number) override {
    std::string line = "report " + std::to_string(code) + " at pc " + std::to_string(pc);
    if (this->line >= 0) line += " line " + std::to_string(this->line);
    // The text is preferred when there is one; a null text with a positive count shows the number
    // instead.
    if (count > 0) line += ": " + (text ? toNarrowString(text) : std::to_string(number));
    run_->reports += line + "\n";
    return 0;
  }
  ScriptRun* run_;
};

// As duk's print: every argument as text (objects through their toString), one space
// between them.
bool printMethod(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  std::string text;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) text += ' ';
    if (isTextKind(argv[i])) {
      text += utf16ToCesu8(nodeText(argv[i]), nodeTextUnits(argv[i]));
      continue;
    }
    WChar* w = nullptr;
    // The converted text belongs to this method, which frees it after copying. A failed conversion
    // returns before the output is touched, so no partial line appears.
    if (!scriptText(vm, argv[i], &w) || !w) return false;
    text += utf16ToCesu8(w, wlen(w));
    std::free(w);
  }
  // The cast holds because print is installed here only on a RunnerMachine.
  static_cast<RunnerMachine*>(vm)->run_->output += text + "\n";
  *result = newUndefined();
  return *result != nullptr;
}

JSMember kConsoleMembers[] = {jsMethod(u"print", printMethod)};

// Registered on first use, after the standard classes, so their kinds do not move.
JSObject* consoleClass() {
  static JSObject descriptor(kConsoleMembers, 1, u"Console");
  return &descriptor;
}

bool installPrint(JSVirtualMachine* vm) {
  // This must precede the lookup by name below, which needs the class registered.
  consoleClass();
  JSNode* console = newFromName(u"Console", JSF_FIXED);
  if (!console) return false;
  if (!setMember(vm->globalObject, -1, nameHash(u"@console"), console)) {
    // The node is still ours when setMember fails.
    freeNode(console);
    return false;
  }
  vm->addExtraScope(console);
  return true;
}

}  // namespace

ScriptRun runImageFile(const std::string& imagePath) {
  ScriptRun run;
  RunnerMachine vm(&run);
  if (!vm.constructed || !installPrint(&vm)) {
    run.reports += "cannot set up the machine\n";
    return run;
  }
  run.ok = linkAndRun(&vm, imagePath.c_str(), nullptr, true);
  return run;
}
