/*
 * Runs short assembled programs on a recording machine and checks the return value, the globals
 * they leave behind and the codes reported on the way. Single instructions go through one table,
 * with a new machine for each row; the tests after it cover references, the run clock, the stop
 * check, call depth, reset and extra scopes. A limit or callback has to be set on the machine
 * before runAsm, because the program has finished when that returns. The fake clocks and the stop
 * counter are globals that outlive a test: the clocks just keep advancing, but the counter must be
 * set to 0 before use.
 */
#include <gtest/gtest.h>
#include "tests/script/js_test_support.h"

namespace {

// One program and the state it must leave. x is compared for failing programs too, which shows how
// far they got: "1:1" after a failure means that the first SETINT ran and the later one did not.
struct Case {
  const char* what;
  const char* source;
  bool ok;
  // The digit before the colon is the kind: 0 undefined, 1 integer, 2 text, 3 NaN, 4 infinity, 5
  // boolean, 6 double. "none" means that no such global exists.
  const char* x;              // describe() of the global x afterwards
  std::vector<int> codes;     // reports, in order
};

// Rows build special values by idiom: DIV by 0 gives Infinity, or NaN for 0 / 0, and MEMBER with
// an absent name gives undefined. SETINT takes 9 bytes and JMP 5, so in the second row the code
// size is 14 and #15 lies just past it. SHL uses 33 & 31 = 1, giving 2. The chain AND, OR, XOR on
// 12 and 10 goes 8, 10, 0. USHR of -8 by 28 shifts 0xFFFFFFF8 down to 15. OR turns 4023233417 into
// a signed 32-bit value by subtracting 4294967296, hence -271733879.
const Case kCases[] = {
    {"jump to the code size ends normally", "SETINT x 1; JMP @end; SETINT x 2\nend:", true, "1:1", {}},
    {"jump past the code size", "SETINT x 1; JMP #15", false, "1:1", {JSVM_ERR_OUT_OF_ADDRESS}},
    {"empty image", "", true, "none", {}},
    {"1 + \"2\" joins text", "SETINT x 1; SETSTR y \"2\"; ADD x y", true, "2:12", {}},
    {"\"2\" + 1 is \"21\"", "SETSTR x \"2\"; SETINT y 1; ADD x y", true, "2:21", {}},
    {"Infinity + text joins text", "SETINT x 5; SETINT z 0; DIV x z; SETSTR y \"a\"; ADD x y", true, "2:Infinitya", {}},
    {"number + Infinity", "SETINT x 1; SETINT y -5; SETINT z 0; DIV y z; ADD x y", true, "4:-Infinity", {}},
    {"ADD of a number and a string joins text", "SETINT x 1; SETSTR y \"abc\"; ADD x y", true, "2:1abc", {}},
    {"ADD of a missing operand", "SETINT x 1; ADD x nothing", true, "3:NaN", {}},
    {"0 / 0 is NaN", "SETINT x 0; SETINT y 0; DIV x y", true, "3:NaN", {}},
    {"7 / 2", "SETINT x 7; SETINT y 2; DIV x y", true, "6:3.5", {}},
    {"6 / 2 stays an integer", "SETINT x 6; SETINT y 2; DIV x y", true, "1:3", {}},
    {"Infinity / Infinity is NaN", "SETINT x 5; SETINT z 0; DIV x z; MOVE y x; DIV x y", true, "3:NaN", {}},
    {"1 / Infinity", "SETINT y 5; SETINT z 0; DIV y z; SETINT x 1; DIV x y", true, "1:0", {}},
    {"DIV of a missing operand", "SETINT x 4; DIV x nothing", true, "0:undefined", {}},
    {"MOD", "SETINT x 7; SETINT y 3; MOD x y", true, "1:1", {}},
    {"MOD by 0", "SETINT x 7; SETINT y 0; MOD x y", true, "3:NaN", {}},
    {"MUL by Infinity keeps the sign", "SETINT y 5; SETINT z 0; DIV y z; SETINT x -2; MUL x y", true, "4:-Infinity", {}},
    {"SUB", "SETNUM x 2.5; SETINT y 1; SUB x y", true, "6:1.5", {}},
    {"GT of 1.5 and 1 is true", "SETNUM x 1.5; SETINT y 1; GT x y", true, "5:true", {}},
    {"GE of 1.5 and 1 is true", "SETNUM x 1.5; SETINT y 1; GE x y", true, "5:true", {}},
    {"GT of unreadable text", "SETSTR x \"z\"; SETINT y 1; GT x y", true, "5:false", {}},
    {"EQ of 1 and \"1\"", "SETINT x 1; SETSTR y \"1\"; EQ x y", true, "5:true", {}},
    {"EQ of equal strings", "SETSTR x \"ab\"; SETSTR y \"ab\"; EQ x y", true, "5:true", {}},
    {"EQ of a string and a number compares numbers", "SETSTR x \"1\"; SETINT y 1; EQ x y", true, "5:true", {}},
    {"EQ of two undefined", "SETINT x 0; MEMBER x none; SETINT y 0; MEMBER y none; EQ x y", true, "5:true", {}},
    {"NOT of \"\" is true", "SETSTR x \"\"; NOT x", true, "5:true", {}},
    {"NOT of 0", "SETINT x 0; NOT x", true, "5:true", {}},
    {"BOOL of 5", "SETINT x 5; BOOL x", true, "5:true", {}},
    {"BNOT", "SETINT x 5; BNOT x", true, "1:-6", {}},
    {"INC of a missing variable creates it", "INC x", true, "0:undefined", {}},
    {"INC of undefined is NaN", "INC x; INC x", true, "3:NaN", {}},
    {"INC of a number text", "SETSTR x \"41\"; INC x", true, "1:42", {}},
    {"DEC", "SETNUM x 0.5; DEC x", true, "6:-0.5", {}},
    {"SHR of -8 by 1 is -4", "SETINT x -8; SETINT y 1; SHR x y", true, "1:-4", {}},
    {"SHL masks the count", "SETINT x 1; SETINT y 33; SHL x y", true, "1:2", {}},
    {"AND, OR, XOR", "SETINT x 12; SETINT y 10; AND x y; OR x y; XOR x y", true, "1:0", {}},
    {"integer op of text without a reading", "SETSTR x \"q\"; SETINT y 1; AND x y", true, "1:0", {}},
    {"opcode 12 is unknown", "SETINT x 1\n.byte 12\nSETINT x 2", false, "1:1", {JSVM_ERR_UNKNOWN_OPCODE}},
    {"truncated instruction", "SETINT x 1\n.byte 49", false, "1:1", {JSVM_ERR_OUT_OF_ADDRESS}},
    {"MOVE copies", "SETINT y 1; MOVE x y; INC y", true, "1:1", {}},
    {"MOVE of a missing source", "SETINT x 1; MOVE x nothing", false, "1:1", {JSVM_ERR_NOT_INITIALIZED}},
    {"SETSTR outside the pool fails quietly", "SETSTR x #400", false, "none", {}},
    {"store to a name index without an entry", "SETINT #99 1", false, "none", {JSVM_ERR_INVALID_INDEX}},
    {"DECLARE of a negative operand", "DECLARE %3", false, "none", {JSVM_ERR_INVALID_OPERAND}},
    {"reserved indices are no registers", "SETINT #-3 1", false, "none", {JSVM_ERR_SET_FAILED}},
    {"SETNUM stays a double", "SETNUM x 2.0", true, "6:2", {}},
    {"registers by name and number", "SETINT $r4 9; MOVE x %4", true, "1:9", {}},
    {"JFALSE of a missing value jumps", "SETINT x 1; JFALSE nothing @end; SETINT x 2\nend:", true, "1:1", {}},
    {"JTRUE of a string", "SETSTR y \"a\"; SETINT x 1; JTRUE y @end; SETINT x 2\nend:", true, "1:1", {}},
    {"JFALSE checks its target first", "SETINT x 1; JFALSE x #99", false, "1:1", {JSVM_ERR_OUT_OF_ADDRESS}},
    {"RET ends the run", "SETINT x 1; RET; SETINT x 2", true, "1:1", {}},
    {"LINE, SKIP, MARK and NOP do nothing", "LINE 7; SKIP 1; MARK 2; NOP; SETINT x 3", true, "1:3", {}},
    {"USHR of -1 by 0 is 4294967295", "SETINT x -1; SETINT y 0; USHR x y", true, "6:4294967295", {}},
    {"USHR of -8 by 28", "SETINT x -8; SETINT y 28; USHR x y", true, "1:15", {}},
    {"OR of undefined is 0", "SETINT x 0; MEMBER x none; SETINT y 5; OR x y", true, "1:5", {}},
    {"OR wraps above 0x7FFFFFFF", "SETNUM x 4023233417; SETINT y 0; OR x y", true, "1:-271733879", {}},
    {"EQ of NaN and NaN is false", "SETINT x 0; SETINT z 0; DIV x z; MOVE y x; EQ x y", true, "5:false", {}},
    {"STRICTEQ of 1 and 1.0", "SETINT x 1; SETNUM y 1.0; STRICTEQ x y", true, "5:true", {}},
    {"STRICTEQ of \"1\" and 1", "SETSTR x \"1\"; SETINT y 1; STRICTEQ x y", true, "5:false", {}},
    {"GT of two strings compares text", "SETSTR x \"9\"; SETSTR y \"10\"; GT x y", true, "5:true", {}},
    {"THROW jumps to the open handler", "TRY @h; SETINT v 5; THROW v; SETINT x 1\nh: CATCH x", true, "1:5", {}},
    {"ENDTRY closes the handler", "TRY @h; ENDTRY; SETINT v 5; THROW v; SETINT x 1\nh: CATCH x", false, "none", {}},
    {"reading an unknown name is caught as a ReferenceError",
     "TRY @h; MOVE y nothing\nh: CATCH e; MOVE x e; GETMEMBER x name", true, "2:ReferenceError", {JSVM_ERR_NOT_INITIALIZED}},
    {"loop", "SETINT x 0; SETINT n 10\nloop: INC x; DEC n; JTRUE n @loop", true, "1:10", {}},
};

TEST(Machine, InstructionTable) {
  for (const Case& c : kCases) {
    // A machine per row keeps globals and reports of one program out of the next; the EXPECTs let
    // the remaining rows run after a failure, with what naming the row.
    RecordingMachine vm;
    EXPECT_EQ(runAsm(&vm, c.source), c.ok) << c.what;
    EXPECT_EQ(describe(global(&vm, "x")), c.x) << c.what;
    EXPECT_EQ(vm.codes(), c.codes) << c.what;
  }
}

TEST(Machine, InfinitySigns) {
  RecordingMachine vm;
  ASSERT_TRUE(runAsm(&vm, "SETINT x -5; SETINT z 0; DIV x z; SETINT y 5; DIV y z; SUB y y"));
  // An infinity keeps its sign as its integer value, -1 for the negative one.
  EXPECT_EQ(nodeInt(global(&vm, "x")), -1);
  WStringPtr text(toText(global(&vm, "x")));
  EXPECT_EQ(toNarrowString(text.get()), "-Infinity");
  EXPECT_EQ(global(&vm, "y")->kind, JSK_NAN);   // Infinity minus Infinity
}

TEST(Machine, ReportsNameTheOperand) {
  RecordingMachine vm;
  EXPECT_FALSE(runAsm(&vm, "MOVE x missing"));
  // Counts the unfiltered reports, so an informational one would show up here too; ASSERT because
  // the next line indexes the list.
  ASSERT_EQ(vm.reports.size(), 1u);
  EXPECT_EQ(vm.reports[0].text, "missing");
  RecordingMachine vm2;
  EXPECT_FALSE(runAsm(&vm2, "JMP #77"));
  // For a bad jump the report carries the target offset as its number.
  EXPECT_EQ(vm2.reports[0].number, 77);
}

TEST(Machine, ReferenceTargetsFollowTheRules) {
  RecordingMachine vm;
  // INC through a reference reads the target but replaces the reference itself.
  ASSERT_TRUE(runAsm(&vm, "SETINT x 1; REF r x; INC r"));
  // x keeps 1 while r turns from a reference into the plain integer 2, so later writes to r no
  // longer concern x.
  EXPECT_EQ(describe(global(&vm, "x")), "1:1");
  EXPECT_EQ(describe(global(&vm, "r")), "1:2");
  // ADD changes the referenced node in place.
  ASSERT_TRUE(runAsm(&vm, "SETINT y 1; REF s y; SETINT one 1; ADD s one"));
  EXPECT_EQ(describe(global(&vm, "y")), "1:2");
}

TEST(Machine, EmptyCallGivesUndefined) {
  RecordingMachine vm;
  // The scope stays the test's own: the run leaves its result in it under kReturnRegister, and the
  // test frees it after reading that.
  JSNode* scope = newNode(JSK_SCOPE, nullptr, 0);
  setMember(scope, kIndexNone, nameHash(u"this"), newText(u"Object"));
  EXPECT_TRUE(runAsm(&vm, "", scope));
  EXPECT_EQ(describe(returnValue(scope)), "0:undefined");
  freeNode(scope);
}

// The clock moves on with every reading, so a test needs no real waiting to use up the time limit.
time_t gFakeNow = 1000000;
time_t fakeClock(time_t*) { return gFakeNow += 400; }   // 400 s per reading

TEST(Machine, RunClockEndsALongRun) {
  RecordingMachine vm;
  vm.clock = fakeClock;
  EXPECT_FALSE(runAsm(&vm, "loop: INC x; JMP @loop"));
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_TIMEOUT});
  // A run that timed out must still set runClock back to 0.
  EXPECT_EQ(vm.runClock, 0);
}

TEST(Machine, RunClockEndsARunOfNestedCalls) {
  RecordingMachine vm;   // callers of failing script functions must not go on
  vm.clock = fakeClock;
  // f calls itself before it can reach its JMP, so many calls are open when the time runs out. The
  // 400 s steps must use up the limit before the recursion gets too deep, or the code reported
  // would be the call depth.
  EXPECT_FALSE(runAsm(&vm, ".func f @f\nf: FRAME; CALL 0 \"f\"; FRAME; CALL 0 \"f\"; JMP @f"));
  // One report for the whole stack: a caller that went on after its callee had failed could add
  // more.
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_TIMEOUT});
}

TEST(Machine, RunClockCannotBeSkippedByCalls) {
  // A call counts its callee's RET and itself: here that skipped count is always a
  // multiple of 16, which must not keep the clock from being read.
  RecordingMachine vm;
  vm.clock = fakeClock;
  // The 14 leading NOPs set the phase: FRAME is instruction 15, and the call and its RET take 16
  // and 17. FRAME, CALLADDR, RET, 12 NOPs and JMP make 16 instructions a turn, so the multiple of
  // 16 falls on the call every time round. Changing either NOP count would lose the case under
  // test.
  std::string prelude;
  for (int i = 0; i < 14; i++) prelude += "NOP\n";
  std::string nops;
  for (int i = 0; i < 12; i++) nops += "NOP; ";
  EXPECT_FALSE(runAsm(&vm, prelude + "loop: FRAME; CALLADDR @f; " + nops + "JMP @loop\nf: RET"));
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_TIMEOUT});
}

time_t gSlowNow = 1000000;
time_t slowClock(time_t*) { return gSlowNow += 1; }   // 1 s per reading

TEST(Machine, RunLimitIsTheOwnersSetting) {
  // Hides the table's Case inside this test.
  struct Case {
    long limit;
    bool ends;
  };
  // 12800 instructions: 800 clock readings, 800 s on this clock.
  const std::string loop =
      "SETINT n 0; SETINT limit 3200; loop: INC n; MOVE t n; GE t limit; JFALSE t @loop";
  // The loop has 4 instructions and runs 3200 times, hence the 12800. At 1 s per reading a limit
  // of 10 is soon passed, while 5000 is well above the 800 s, so the loop ends by itself. The
  // script's own variable limit is the turn count and has nothing to do with seconds. n is copied
  // to t because GE overwrites its first operand.
  for (const Case& c : {Case{10, true}, Case{5000, false}}) {
    RecordingMachine vm;
    vm.clock = slowClock;
    vm.runLimitSeconds = c.limit;
    EXPECT_EQ(runAsm(&vm, loop), !c.ends) << c.limit;
    EXPECT_EQ(vm.codes(), c.ends ? std::vector<int>{JSVM_ERR_TIMEOUT} : std::vector<int>{});
  }
}

// Says stop from the fourth question on, and counts the questions.
int gStopQuestions = 0;
bool stopAfterThree(void*) { return ++gStopQuestions > 3; }

TEST(Machine, StopCheckEndsTheWholeRunAtOnce) {
  RecordingMachine vm;
  // The counter is global, so it starts from 0 here whatever ran before.
  gStopQuestions = 0;
  vm.stopCheck = StopCheck{stopAfterThree, nullptr};
  // f never returns by itself, so just the stop check can end the run, and it does so inside a
  // call.
  EXPECT_FALSE(runAsm(&vm, ".func f @f\nFRAME; CALL 0 \"f\"; SETINT after 1\nf: INC x; JMP @f"));
  // A single report, although both the callee and its caller are ended.
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_STOPPED});
  EXPECT_EQ(gStopQuestions, 4);           // asked at every clock reading
  EXPECT_EQ(global(&vm, "after"), nullptr);   // the caller did not go on
  EXPECT_EQ(vm.runClock, 0);
  gStopQuestions = 0;                      // the next run is asked again
  // The same machine must be usable again: the earlier stop may leave nothing behind that ends
  // this short program.
  EXPECT_TRUE(runAsm(&vm, "SETINT y 1"));
}

TEST(Machine, RunawayRecursionEndsTheRun) {
  RecordingMachine vm;
  // f calls itself without end, so the depth limit is the one way out.
  EXPECT_FALSE(runAsm(&vm, "FRAME; CALLADDR @f; RET\nf: FRAME; CALLADDR @f"));
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_CALL_DEPTH});
  RecordingMachine vm2;   // through CALL, whose callee failures are otherwise ignored
  // f holds a second CALL after the recursive one. If the depth failure were ignored like other
  // callee failures, each level would go on to call again and the single report expected below
  // would not hold.
  EXPECT_FALSE(runAsm(&vm2, ".func f @f\nFRAME; CALL 0 \"f\"; RET\nf: FRAME; CALL 0 \"f\"; CALL 0 \"f\""));
  EXPECT_EQ(vm2.codes(), std::vector<int>{JSVM_ERR_CALL_DEPTH});
  // Unwinding after the failure must bring the depth back to 0, or later runs would start with
  // less room.
  EXPECT_EQ(vm2.callDepth, 0);
}

TEST(Machine, ResetKeepsOnlyTheStandardObjects) {
  RecordingMachine vm;
  ASSERT_TRUE(runAsm(&vm, "SETINT x 1"));
  EXPECT_TRUE(global(&vm, "Global"));
  EXPECT_TRUE(global(&vm, "Math"));
  // A new machine already holds one extra scope, and the count must be the same after the reset.
  EXPECT_EQ(vm.extraScopeCount, 1);
  EXPECT_TRUE(vm.resetMachine());
  EXPECT_FALSE(global(&vm, "x"));
  EXPECT_TRUE(global(&vm, "Global")->flags & JSF_FIXED);
  // The reset also lets go of the images of earlier programs.
  EXPECT_EQ(vm.imageList, nullptr);
  EXPECT_EQ(vm.extraScopeCount, 1);
  // Math can neither be replaced nor changed in place by a script.
  EXPECT_FALSE(runAsm(&vm, "SETINT Math 1"));
  EXPECT_FALSE(runAsm(&vm, "INC Math"));
  EXPECT_FALSE(runAsm(&vm, "SETINT one 1; ADD Global one"));
  // Arithmetic on a value without a number gives NaN, so this kind would show that INC had reached
  // the object even though the run failed.
  EXPECT_NE(global(&vm, "Math")->kind, JSK_NAN);
  EXPECT_TRUE(global(&vm, "Global")->flags & JSF_FIXED);
  EXPECT_NE(global(&vm, "Global")->kind, JSK_NAN);
}

TEST(Machine, ExtraScopesAcceptOnlyFixedObjects) {
  RecordingMachine vm;
  JSNode* plain = newUndefined();
  JSNode* fixed = newUndefined();
  fixed->flags = JSF_FIXED;
  // Without JSF_FIXED the node is turned down and the count stays at the one scope the machine
  // began with.
  vm.addExtraScope(plain);
  EXPECT_EQ(vm.extraScopeCount, 1);
  // 20 tries are more than there is room for; once the count is kMaxExtraScopes, further calls
  // leave it unchanged.
  for (int i = 0; i < 20; i++) vm.addExtraScope(fixed);
  EXPECT_EQ(vm.extraScopeCount, kMaxExtraScopes);
  freeNode(plain);
  freeNode(fixed);
}

}  // namespace
