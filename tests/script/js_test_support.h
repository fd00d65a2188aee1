// Shared helpers for machine tests: a machine that records its reports, and runs of
// assembled programs.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "common/crc32.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_run.h"
#include "tests/script/js_assembler.h"

struct Report {
  int code;
  std::string text;
  int64_t number;
};

class RecordingMachine : public JSVirtualMachine {
 public:
  std::vector<Report> reports;
  int report(int code, int count, const WChar* text, int64_t number) override {
    reports.push_back({code, count && text ? toNarrowString(text) : "", number});
    return 0;
  }
  // Codes reported, informational 501 left out.
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const Report& r : reports)
      if (r.code != JSVM_INFO_COMPILE) out.push_back(r.code);
    return out;
  }
};

// Assembles and runs source on vm (in scope, or the globals); ADD_FAILUREs on a bad
// program text.
inline bool runAsm(JSVirtualMachine* vm, const std::string& source, JSNode* scope = nullptr,
                   bool discard = false) {
  AssembledImage a = assemble(source);
  if (!a.error.empty()) {
    ADD_FAILURE() << "assembler: " << a.error;
    return false;
  }
  JSImage* image = loadImageBytes(a.bytes.data(), a.bytes.size(), "test");
  if (!image) {
    ADD_FAILURE() << "image did not load";
    return false;
  }
  return linkAndRunImage(vm, image, scope, discard);
}

inline JSNode* member(JSNode* scope, const char* name) {
  return findByName(scope, nameHash(toU16(name).c_str()));
}

inline JSNode* global(JSVirtualMachine* vm, const char* name) {
  return member(vm->globalObject, name);
}

inline JSNode* returnValue(JSNode* scope) { return findByIndex(scope, kReturnRegister); }

// "kind:text" of a value, e.g. "1:3", "2:21", "3:NaN"; "none" for null.
inline std::string describe(const JSNode* n) {
  if (!n) return "none";
  WStringPtr text(toText(n));
  return std::to_string(n->kind) + ":" + (text ? toNarrowString(text.get()) : "?");
}
