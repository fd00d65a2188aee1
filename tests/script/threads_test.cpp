// Machines of several sessions run at once; they share only the handle table.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "tests/script/js_test_support.h"

namespace {

constexpr int kThreads = 8;

// Each pass adds f(n) = 2n to total for n from 300 down to 1, which gives 300 * 301 = 90300, and
// appends two characters to s, which gives 600. The object made in every pass keeps nodes being
// created and released.
const char kWork[] =
    ".func f @f\n"
    "SETINT n 300; SETSTR s \"\"; SETINT total 0\n"
    "loop: SETSTR piece \"ab\"; ADD s piece\n"
    "  SETINT o 0; REF t o; MEMBER t m; STORE t n\n"
    "  FRAME; ARG n; CALL 0 \"f\"; MOVE r %0; ADD total r\n"
    "  DEC n; JTRUE n @loop\n"
    "RET\n"
    "f: PARAM p; MOVE q p; SETINT two 2; MUL q two; MOVE %0 q";

// The vector has its full size before the first thread starts and each thread writes only its own
// element, so no lock is needed; the elements are read after all joins.
TEST(Threads, EightMachinesAtOnce) {
  std::vector<std::string> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; i++) {
    threads.emplace_back([i, &results] {
      for (int round = 0; round < 5; round++) {
        RecordingMachine vm;
        AssembledImage a = assemble(kWork);
        JSImage* image = loadImageBytes(a.bytes.data(), a.bytes.size(), "t");
        if (!image || !linkAndRunImage(&vm, image, nullptr, false)) {
          results[i] = "run failed";
          return;
        }
        results[i] = describe(global(&vm, "total")) + " " +
                     std::to_string(nodeTextLength(global(&vm, "s")));
        vm.resetMachine();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& r : results) EXPECT_EQ(r, "1:90300 600");
}

}  // namespace
