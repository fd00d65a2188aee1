/*
 * Runs short assembler programs on the script machine and checks calls, parameters, member
 * references, with-objects and native classes. Each row of kCases gets a fresh HostMachine, and
 * the test compares the success of the run, the global x and the recorded error codes. The tests
 * after the table look into the node tree for what a text can't show, such as kinds, parents and
 * which object a reference leads to. Two small native classes, THost and TDate, stand in for host
 * objects; the title property of THost keeps its state in globals shared by the whole file.
 */
#include <gtest/gtest.h>
#include "mq/script/js_object.h"
#include "tests/script/js_test_support.h"

namespace {

// Makes each read of title give a different number, so a value kept from an earlier read would
// show up.
int gTitleReads = 0;
std::string gStoredTitle;

// One function serves both directions: for JSP_READ it puts a new node into *value, otherwise
// *value is the input. The input is kept as text, so nothing here depends on how long the node
// lives.
bool hostTitle(JSVirtualMachine*, JSNode*, int mode, JSNode** value) {
  if (mode == JSP_READ) {
    *value = newInteger(++gTitleReads);
    return true;
  }
  gStoredTitle = describe(*value);
  return true;
}

// The result shows both that the native ran and what it received: no argument gives 100, an
// argument of 5 gives 105. n starts at 0 for the call without arguments.
bool hostGo(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  int32_t n = 0;
  if (argc > 0) toInteger(argv[0], &n);
  *result = newInteger(100 + n);
  return true;
}

JSMember gHostMembers[] = {jsMethod(u"go", hostGo), jsProperty(u"title", hostTitle)};
class TestHost : public JSObject {
 public:
  // The 2 is the number of entries in gHostMembers and must change with it.
  TestHost() : JSObject(gHostMembers, 2, u"THost") {}
} gHostClass;

// Returns only an undefined node, yet ConstructorResultHasTheClassKind finds an object of this
// class in d. The object therefore comes from the machine and not from this function.
bool dateConstruct(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  *result = newNode(JSK_UNDEFINED, nullptr, 0);
  return true;
}

bool dateValue(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  *result = newInteger(42);
  return true;
}

// The member with the same name as the class is its constructor, which CALL 0 "TDate" reaches
// without an object.
JSMember gDateMembers[] = {jsMethod(u"TDate", dateConstruct), jsMethod(u"valueOf", dateValue)};
class TestDate : public JSObject {
 public:
  TestDate() : JSObject(gDateMembers, 2, u"TDate") {}
} gDateClass;

// A machine with a fixed host object "document", also an extra scope.
struct HostMachine : RecordingMachine {
  JSNode* document = nullptr;
  HostMachine() {
    document = newFromName(u"THost", JSF_FIXED);
    EXPECT_TRUE(setMember(globalObject, kIndexNone, nameHash(u"document"), document));
    // As an extra scope, document also answers for bare names: go and title are found without
    // naming the object.
    addExtraScope(document);
  }
};

// what labels the row in a failure message. x is the text describe gives for the global x after
// the run: a kind number, a colon and the value, so "1:5" is the integer 5, "2:n" a string and
// "0:undefined" an undefined value, while "none" means that x was never set. codes lists the
// errors the machine must have recorded, in order.
struct Case {
  const char* what;
  const char* source;
  bool ok;
  const char* x;
  std::vector<int> codes;
};

// ok and codes are independent. ENDWITH without a with-object stops the run but records nothing,
// while a CALL without a frame inside a function records an error and the top-level run still
// succeeds. In the row "CALLADDR to the code size", FRAME takes one byte and CALLADDR five, so #6
// is the first address past the code. In the row where parameters receive the arguments, 4 minus 5
// giving -1 proves their order as well as their values.
const Case kCases[] = {
    {"a function's length is the parameter count its entry marks",
     ".func f @f\nMOVE x f; GETMEMBER x length; RET\nf: MARK 1346437122; RET", true, "1:2", {}},
    {"a function without the mark (an older image) has length 0",
     ".func f @f\nMOVE x f; GETMEMBER x length; RET\nf: RET", true, "1:0", {}},
    {"a member of null is an error", "SETNULL n; MOVE x n; GETMEMBER n a; SETINT x 1", false, "11:null",
     {JSVM_ERR_NOT_INITIALIZED}},
    {"two parameters, one argument: the call runs, the second is undefined",
     ".func f @f\nSETINT a 1; FRAME; ARG a; CALL 0 \"f\"; MOVE x %0; RET\n"
     "f: PARAM p; PARAM q; MOVE %0 p",
     true, "1:1", {}},
    {"a parameter without an argument reads as undefined",
     ".func f @f\nSETINT a 1; FRAME; ARG a; CALL 0 \"f\"; MOVE x %0; RET\n"
     "f: PARAM p; PARAM q; MOVE %0 q",
     true, "0:undefined", {}},
    {"parameters receive the arguments",
     ".func f @f\nSETINT a 4; SETINT b 5; FRAME; ARG a; ARG b; CALL 0 \"f\"; MOVE x %0; RET\n"
     "f: PARAM p; PARAM q; MOVE r p; SUB r q; MOVE %0 r",
     true, "1:-1", {}},
    {"a plain call without a return value gives undefined",
     ".func f @f\nFRAME; CALL 0 \"f\"; MOVE x %0; RET\nf: SETINT local 1", true, "0:undefined", {}},
    {"this of a plain call is the global object",
     ".func f @f\nFRAME; CALL 0 \"f\"; RET\nf: REF t this; MEMBER t x; SETINT v 3; STORE t v", true,
     "1:3", {}},
    {"a function defined after the code that calls it",
     "FRAME; CALL 0 \"late\"; MOVE x %0; RET\n.func late @late\nlate: SETINT r 5; MOVE %0 r",
     true, "1:5", {}},
    {"CALLADDR passes its return value",
     "FRAME; CALLADDR @f; MOVE x %0; RET\nf: SETINT r 8; MOVE %0 r", true, "1:8", {}},
    {"a failing CALLADDR callee fails the caller",
     "SETINT x 1; FRAME; CALLADDR @f; SETINT x 2; RET\nf: MOVE y missing", false, "1:1",
     {JSVM_ERR_NOT_INITIALIZED}},
    {"CALLADDR without a frame", "CALLADDR @f\nf: RET", false, "none", {JSVM_ERR_STACK_NOT_PREPARED}},
    {"CALLADDR to the code size", "FRAME; CALLADDR #6", false, "none", {JSVM_ERR_OUT_OF_ADDRESS}},
    {"CALL inside a function without a frame",
     ".func f @f\nFRAME; CALL 0 \"f\"; SETINT x 1; RET\nf: CALL 0 \"TDate\"", true, "1:1", {JSVM_ERR_STACK_NOT_PREPARED}},
    {"a native constructor through CALL with no object",
     "FRAME; CALL 0 \"TDate\"; MOVE d %0; FRAME; CALL d \"valueOf\"; MOVE x %0", true, "1:42", {}},
    {"a script function shadows a native of the same name",
     ".func TDate @f\nFRAME; CALL 0 \"TDate\"; MOVE x %0; RET\nf: SETINT r 3; MOVE %0 r", true, "1:3", {}},
    {"a native method of an extra scope", "SETINT a 5; FRAME; ARG a; CALL 0 \"go\"; MOVE x %0", true, "1:105", {}},
    {"a method on a named object", "FRAME; CALL document \"go\"; MOVE x %0", true, "1:100", {}},
    {"an unknown method", "FRAME; CALL 0 \"nope\"", false, "none", {JSVM_ERR_MEMBER_NOT_FOUND}},
    {"an unknown object", "FRAME; CALL nothing \"go\"", false, "none", {JSVM_ERR_INVALID_OPERAND}},
    {"ARG of a missing value", "FRAME; ARG nothing", false, "none", {JSVM_ERR_NOT_INITIALIZED}},
    {"a top-level CALL without FRAME uses the globals",
     "SETINT a 2; ARG a; CALL 0 \"go\"; MOVE x %0", true, "1:102", {}},
    {"ELEMENT key \"2\" and 2 reach the same element",
     "SETINT o 0; SETINT k 2; REF t o; ELEMENT t k; SETINT v 7; STORE t v\n"
     "SETSTR k2 \"2\"; REF u o; ELEMENT u k2; MOVE x u", true, "1:7", {}},
    {"ELEMENT key true is the member \"true\"",
     "SETINT o 0; SETBOOL k 1; REF t o; ELEMENT t k; SETINT v 9; STORE t v\n"
     "MOVE x o.true", true, "1:9", {}},
    {"ELEMENT key \"01\" is no index",
     "SETINT o 0; SETSTR k \"01\"; REF t o; ELEMENT t k; SETINT v 9; STORE t v\n"
     "SETINT k1 1; REF u o; ELEMENT u k1; MOVE x u", true, "0:undefined", {}},
    {"GETELEM of a missing element creates nothing",
     "SETINT o 0; SETINT k 3; MOVE x o; GETELEM x k; REF u o; ELEMENT u k; SETINT v 1; STORE u v", true,
     "0:undefined", {}},
    {"ELEMENT with a text key",
     "SETINT o 0; SETSTR k \"name\"; REF t o; ELEMENT t k; SETSTR v \"n\"; STORE t v; MOVE x o.name",
     true, "2:n", {}},
    {"ELEMENT with an undefined key names the member \"undefined\"",
     "SETINT o 0; SETINT k 0; MEMBER k none; REF t o; ELEMENT t k; SETINT v 4; STORE t v; MOVE x o.undefined",
     true, "1:4", {}},
    {"ELEMENT with a missing key", "SETINT o 0; REF t o; ELEMENT t nothing", false, "none",
     {JSVM_ERR_NOT_INITIALIZED}},
    {"STORE of a number into a member stores a copy",
     "SETINT o 0; REF t o; MEMBER t m; SETINT n 5; STORE t n; INC n; MOVE x o.m", true, "1:5", {}},
    {"MEMBER of a plain value copies the member",
     "SETINT o 0; REF t o; MEMBER t m; SETINT n 6; STORE t n; MOVE x o; MEMBER x m", true, "1:6", {}},
    {"MEMBER of a missing member is undefined", "SETINT x 1; MEMBER x none", true, "0:undefined", {}},
    {"STORE without a reference", "SETINT t 0; SETINT v 1; STORE t v", false, "none", {JSVM_ERR_INVALID_OPERAND}},
    {"WITH resolves members first",
     "SETINT o 0; REF t o; MEMBER t p; SETINT v 3; STORE t v; SETINT p 9; WITH o; MOVE x p; ENDWITH",
     true, "1:3", {}},
    {"WITH of an unknown name does nothing; its ENDWITH leaves the outer with",
     "SETINT o 0; WITH o; WITH nothing; ENDWITH; SETINT x 1; ENDWITH", false, "1:1", {}},
    {"ENDWITH without a with-object fails quietly", "SETINT x 1; ENDWITH; SETINT x 2", false, "1:1", {}},
    {"PARAM with an index without an entry", "PARAM #50", false, "none", {JSVM_ERR_INVALID_INDEX}},
    {"REF creates a missing variable", "REF t fresh; SETINT v 2; STORE t v; MOVE x fresh", true, "1:2", {}},
};

TEST(Calls, Table) {
  for (const Case& c : kCases) {
    // Globals and functions outlive a run, so sharing one machine would let a row see the x of the
    // row before it.
    HostMachine vm;
    EXPECT_EQ(runAsm(&vm, c.source), c.ok) << c.what;
    EXPECT_EQ(describe(global(&vm, "x")), c.x) << c.what;
    EXPECT_EQ(vm.codes(), c.codes) << c.what;
  }
}

TEST(Calls, MethodCallReturnsAReferenceToItsObject) {
  HostMachine vm;
  // The RET before .func ends the main code, so it doesn't run on into fn. The callee puts tag on
  // its this, and the check then looks for tag on the global o.
  ASSERT_TRUE(runAsm(&vm,
                     "SETINT o 0; REF t o; MEMBER t m; STORE t fn\n"
                     "FRAME; CALL o \"m\"; RET\n.func fn @fn\n"
                     "fn: REF s this; MEMBER s tag; SETINT v 7; STORE s v"));
  EXPECT_EQ(describe(member(global(&vm, "o"), "tag")), "1:7");   // this was o itself
}

TEST(Calls, ConstructorResultHasTheClassKind) {
  HostMachine vm;
  ASSERT_TRUE(runAsm(&vm, "FRAME; CALL 0 \"TDate\"; MOVE d %0"));
  // Objects are shared: d refers to the one in the machine's heap.
  ASSERT_EQ(global(&vm, "d")->kind, JSK_REFERENCE);
  EXPECT_EQ(referencedNode(global(&vm, "d"))->kind, gDateClass.kind);
  EXPECT_EQ(referencedNode(global(&vm, "d"))->parent, vm.heap);
  // The same lookup works outside a run: a class name gives a node of that class's kind, an
  // unknown name a text node. Neither is attached to the machine, so the test frees both.
  JSNode* made = newFromName(u"TDate", 0);
  EXPECT_EQ(made->kind, gDateClass.kind);
  freeNode(made);
  JSNode* text = newFromName(u"Nothing", 0);
  EXPECT_EQ(text->kind, JSK_TEXT);
  freeNode(text);
}

TEST(Calls, DiscardedImageFunctionsCannotBeCalled) {
  HostMachine vm;
  // With true as the last argument, the functions of this image can't be called later. The node g
  // stays in the globals, but a CALL from a second image reports a missing member instead of
  // running old code.
  ASSERT_TRUE(runAsm(&vm, ".func g @g\nRET\ng: SETINT r 1; MOVE %0 r", nullptr, true));
  EXPECT_EQ(global(&vm, "g")->kind, JSK_FUNCTION);   // still defined
  EXPECT_FALSE(runAsm(&vm, "FRAME; CALL 0 \"g\""));
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_MEMBER_NOT_FOUND});
}

TEST(Calls, StoreOfHostObjectsIntoRegistersKeepsAReference) {
  HostMachine vm;
  ASSERT_TRUE(runAsm(&vm,
                     "SETINT %5 0; REF t %5; STORE t document\n"
                     "FRAME; CALL 0 \"TDate\"; MOVE d %0; SETINT %6 0; REF u %6; STORE u d\n"
                     "SETINT o 0; REF w o; MEMBER w m; STORE w d"));
  // Registers are members of the global object with indexes from kRegisterBase up, so %5 can be
  // looked up directly.
  JSNode* r5 = findByIndex(vm.globalObject, kRegisterBase + 5);
  ASSERT_EQ(r5->kind, JSK_REFERENCE);
  EXPECT_EQ(referencedNode(r5), vm.document);
  EXPECT_EQ(findByIndex(vm.globalObject, kRegisterBase + 6)->kind, JSK_REFERENCE);
  JSNode* m = member(global(&vm, "o"), "m");   // the same object, not a copy
  ASSERT_EQ(m->kind, JSK_REFERENCE);
  EXPECT_EQ(referencedNode(m), referencedNode(global(&vm, "d")));
}

TEST(Calls, StoreNeverTakesOverAHostOwnedObject) {
  HostMachine vm;
  JSNode* window = newFromName(u"THost", JSF_FIXED);   // owned by the host, detached
  // The global win holds only a reference, so window itself keeps no parent. The store into o.m
  // must make another reference and leave that so; otherwise the machine and this test would both
  // own the node.
  ASSERT_TRUE(setMember(vm.globalObject, kIndexNone, nameHash(u"win"), newReferenceTo(window)));
  ASSERT_TRUE(runAsm(&vm, "SETINT o 0; REF t o; MEMBER t m; STORE t win"));
  JSNode* m = member(global(&vm, "o"), "m");
  ASSERT_EQ(m->kind, JSK_REFERENCE);
  EXPECT_EQ(referencedNode(m), window);
  EXPECT_EQ(window->parent, nullptr);
  // The reset has to come before freeNode, because until then win and o.m still refer to window.
  vm.resetMachine();
  freeNode(window);
}

TEST(Calls, LivePropertiesReadAndWriteThroughTheClass) {
  HostMachine vm;
  // The counter is shared by the file, so it is set back here to make the expected 1 and 2 hold.
  gTitleReads = 0;
  // t stays a reference to the live property. Making it reads nothing; each MOVE calls hostTitle
  // once, which gives 1 for x and 2 for y.
  ASSERT_TRUE(runAsm(&vm, "REF t document; MEMBER t title; MOVE x t; MOVE y t"));
  EXPECT_EQ(describe(global(&vm, "x")), "1:1");
  EXPECT_EQ(describe(global(&vm, "y")), "1:2");   // read again on every access
  ASSERT_TRUE(runAsm(&vm, "REF t document; MEMBER t title; SETSTR v \"new\"; STORE t v"));
  EXPECT_EQ(gStoredTitle, "2:new");
  ASSERT_TRUE(runAsm(&vm, "MOVE z title"));   // found through the extra scope
  // Only the kind is checked, as the number depends on how many reads came before.
  EXPECT_EQ(global(&vm, "z")->kind, JSK_INTEGER);
}

TEST(Calls, ThisOfTheWithObject) {
  HostMachine vm;
  // The call names no object, yet this is o, because the call happens inside WITH. Outside one, a
  // plain call gets the global object, as a row of the table shows.
  ASSERT_TRUE(runAsm(&vm, ".func f @f\nSETINT o 0; WITH o; FRAME; CALL 0 \"f\"; ENDWITH; RET\n"
                          "f: REF s this; MEMBER s tag; SETINT v 7; STORE s v"));
  EXPECT_EQ(describe(member(global(&vm, "o"), "tag")), "1:7");   // this was the with-object
}

TEST(Calls, ReplacedWithObjectIsNotRestored) {
  // A callee run in the same scope replaces the caller's with-reference.
  HostMachine vm;
  // CALL has no FRAME before it, which is why f shares the caller's scope. Once f returns, no
  // with-object is left for the caller's ENDWITH, so the run fails.
  EXPECT_FALSE(runAsm(&vm, ".func f @f\nSETINT o 0; WITH o; CALL 0 \"f\"; ENDWITH; RET\nf: WITH o"));
  EXPECT_EQ(vm.withObject, nullptr);
}

}  // namespace
