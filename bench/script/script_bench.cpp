// Instructions per second on an assembled loop with arithmetic and a member access,
// and node allocations per second.
#include <benchmark/benchmark.h>
#include <string>
#include "mq/script/js_machine.h"
#include "mq/script/js_run.h"
#include "tests/script/js_assembler.h"

namespace {

constexpr int kLoopRounds = 100000;

// The loop text has seven instructions, so 100000 rounds run about 700000 beside the short set-up.
// MOD holds acc below 1000, so multiplying by 7 each round cannot grow it without bound: with a
// member value of 3 it goes 0, 21, 168, 197.
std::string loopSource() {
  return "SETINT o 0; REF t o; MEMBER t m; SETINT v 3; STORE t v\n"
         "SETINT n " + std::to_string(kLoopRounds) + "; SETINT acc 0; SETINT k 7; SETINT k2 1000\n"
         "loop: MOVE x o; MEMBER x m; ADD acc x; MUL acc k; MOD acc k2; DEC n; JTRUE n @loop\n";
}

void BM_InterpreterLoop(benchmark::State& state) {
  AssembledImage a = assemble(loopSource());
  JSVirtualMachine vm;
  uint64_t instructions = 0;
  for (auto _ : state) {
    // Loading and linking a new image are inside the timed loop, so the rate includes their cost.
    JSImage* image = loadImageBytes(a.bytes.data(), a.bytes.size(), "bench");
    // The machine outlives the rounds; the difference of two readings counts one run alone.
    uint64_t before = vm.instructionCounter;
    if (!linkAndRunImage(&vm, image, nullptr, true)) state.SkipWithError("run failed");
    instructions += vm.instructionCounter - before;
  }
  state.counters["instructions/s"] =
      benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

void BM_NodeAllocation(benchmark::State& state) {
  for (auto _ : state) {
    JSNode* n = newInteger(1);
    benchmark::DoNotOptimize(n);
    freeNode(n);
  }
  state.SetItemsProcessed(state.iterations());
}
// One thread against eight shows how allocating and freeing nodes scales across threads.
BENCHMARK(BM_NodeAllocation)->Threads(1)->Threads(8);

void BM_StringNodeAllocation(benchmark::State& state) {
  for (auto _ : state) {
    JSNode* n = newString(u"a member value of some length");
    benchmark::DoNotOptimize(n);
    freeNode(n);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringNodeAllocation);

// Elements set by index into one long list, then each read back: a walk of the list
// per step would make this quadratic.
void BM_ArrayFillAndRead(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  for (auto _ : state) {
    JSNode* array = newNode(JSK_SCOPE, nullptr, 0);
    for (int32_t i = 0; i < count; i++) setIndexed(array, newInteger(i), i);
    for (int32_t i = 0; i < count; i++) benchmark::DoNotOptimize(findByIndex(array, i));
    freeNode(array);
  }
  // One item is a set plus a read, with its share of freeing the array. At constant cost per step
  // the rate stays about level from 100 to 20000 elements.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ArrayFillAndRead)->Arg(100)->Arg(20000)->Unit(benchmark::kMicrosecond);

// s += "ab", 20000 times, through the machine.
void BM_StringAppend(benchmark::State& state) {
  // Two characters a round make 40000 in the end. Copying the whole string at every append would
  // move about 400 million characters, which would dominate the time.
  AssembledImage a = assemble(
      "SETSTR s \"\"; SETSTR t \"ab\"; SETINT n 20000\n"
      "loop: ADD s t; DEC n; JTRUE n @loop\n");
  JSVirtualMachine vm;
  for (auto _ : state) {
    JSImage* image = loadImageBytes(a.bytes.data(), a.bytes.size(), "bench");
    if (!linkAndRunImage(&vm, image, nullptr, true)) state.SkipWithError("run failed");
  }
}
BENCHMARK(BM_StringAppend)->Unit(benchmark::kMillisecond);

}  // namespace
