/*
 * Checks the array built-ins through native calls and the ordering code behind sort directly. The
 * fixture builds arrays with gaps, calls a method by name and turns the answer into a one-line
 * listing that the tests compare. Methods that work in place are judged by listing the array
 * itself afterwards. The fixture frees the nodes it keeps, while the ArrayOrder tests use no
 * machine and free their own nodes.
 */
#include <algorithm>
#include <vector>
#include "mq/script/builtins/array_order.h"
#include "tests/builtins/builtin_test_support.h"

namespace {

// Children in list order: "index=value", named ones as "@=value".
std::string listing(const JSNode* array) {
  // A null pointer stays distinct from an empty array, whose listing is an empty string.
  if (!array) return "none";
  std::string out;
  for (const JSNode* c = array->firstChild; c; c = c->next) {
    if (!out.empty()) out += " ";
    // A nonzero name hash marks a named child, so its index is not shown. The walk follows the
    // child list without sorting, which lets expectations such as "2=u 0=u 1=u" pin the list order
    // too.
    out += (c->nameHash ? std::string("@") : std::to_string(c->index)) + "=" + describe(c);
  }
  return out;
}

struct Array : ::testing::Test {
  BuiltinMachine vm;
  std::vector<JSNode*> made;
  // The body runs before the members are destroyed, so the machine still exists while the nodes
  // are freed.
  ~Array() override {
    for (JSNode* n : made) freeNode(n);
  }
  // Hands the node to the fixture, which frees it at the end. A node given to callNative must not
  // be kept as well, because the call consumes its arguments.
  JSNode* keep(JSNode* n) {
    made.push_back(n);
    return n;
  }
  // An array with the given elements at the given indices.
  JSNode* array(std::initializer_list<std::pair<int32_t, JSNode*>> elements) {
    JSNode* a = keep(newArray());
    for (auto& [index, value] : elements) EXPECT_TRUE(setIndexed(a, value, index));
    return a;
  }
  // Only the arguments are consumed; self stays with its owner and can be listed after the call.
  std::string call(JSNode* self, const char* method, std::initializer_list<JSNode*> args = {}) {
    JSNode* r = keep(callNative(&vm, self, method, args));
    return r && r->kind == jsArrayKind() ? listing(r) : describe(r);
  }
};

TEST_F(Array, ConstructorListsArgumentsOrMakesLength) {
  EXPECT_EQ(call(nullptr, "Array"), "");
  // A lone integer is a length and gives undefined elements, while the lone string "3" below is an
  // element.
  EXPECT_EQ(call(nullptr, "Array", {I(3)}), "2=u 0=u 1=u");
  EXPECT_EQ(call(nullptr, "Array", {S("3")}), "0=s:3");
  EXPECT_EQ(call(nullptr, "Array", {I(1), I(2)}), "0=i:1 1=i:2");
  EXPECT_EQ(call(nullptr, "Array", {I(1), I(2), I(3)}), "0=i:1 1=i:2 2=i:3");
  EXPECT_EQ(call(nullptr, "Array", {S("a"), B(true), D(2.5), I(4)}), "0=s:a 1=b:true 2=d:2.5 3=i:4");
}

TEST_F(Array, ConcatNumbersAfterTheHighestIndex) {
  JSNode* sparse = array({{5, S("f")}});
  // Numbering goes on from the highest index, not from the count: one element at 5 puts the next
  // at 6.
  EXPECT_EQ(call(sparse, "concat", {I(1), S("x")}), "5=s:f 6=i:1 7=s:x");
  EXPECT_EQ(call(array({}), "concat", {I(1)}), "0=i:1");
  EXPECT_EQ(listing(sparse), "5=s:f");   // self is unchanged
}

TEST_F(Array, ConcatSpreadsArrayArguments) {
  JSNode* inner = array({{0, I(9)}, {2, S("z")}});
  // Spread elements keep their gaps. After one element the base is 1, so inner's 0 and 2 land on 1
  // and 3, and the 4 follows at 4. Copies are passed because the fixture frees inner itself.
  EXPECT_EQ(call(array({{0, I(1)}}), "concat", {copyNode(inner), I(4), copyNode(array({}))}),
            "0=i:1 1=i:9 3=s:z 4=i:4");
}

TEST_F(Array, JoinTextsOfAllChildren) {
  JSNode* mixed = array({{0, I(1)}, {1, S("a")}, {2, B(true)}});
  EXPECT_EQ(call(mixed, "join"), "s:1,a,true");
  EXPECT_EQ(call(mixed, "join", {S("-")}), "s:1-a-true");
  EXPECT_EQ(call(array({{0, D(2.5)}, {1, I(3)}}), "join"), "s:2.5,3");
  EXPECT_EQ(call(array({}), "join"), "s:");
  // A function has no text here; it joins as an empty text, as do holes.
  EXPECT_EQ(call(array({{0, I(1)}, {1, newFunction(0, nullptr)}, {2, I(2)}}), "join"), "s:1,,2");
  // The highest index is 3, so four positions are joined with three commas, and only position 1
  // has text.
  EXPECT_EQ(call(array({{1, I(1)}, {3, newUndefined()}}), "join"), "s:,1,,");
  // An array inside an array joins as its own elements joined by commas.
  EXPECT_EQ(call(array({{0, newArray()}, {1, I(2)}}), "join", {S("")}), "s:2");
}

TEST_F(Array, ReverseMirrorsSparseIndexesInPlace) {
  JSNode* a = array({{0, S("a")}, {2, S("b")}, {7, S("c")}});
  ASSERT_TRUE(setMember(a, kIndexNone, hashOf("name"), S("n")));
  // Index i moves to 7 - i, as 7 is the highest: 0 becomes 7, 2 becomes 5 and 7 becomes 0. The
  // named child has no position to mirror.
  call(a, "reverse");
  EXPECT_EQ(listing(a), "@=s:n 0=s:c 5=s:b 7=s:a");
}

TEST_F(Array, SliceCopiesARangeRenumbered) {
  JSNode* a = array({{0, S("a")}, {1, S("b")}, {2, S("c")}});
  ASSERT_TRUE(setMember(a, kIndexNone, hashOf("name"), S("n")));
  EXPECT_EQ(call(a, "slice", {I(1)}), "0=s:b 1=s:c");
  // A negative bound counts from the length: -1 + 3 = 2. The end is exclusive, a start that is no
  // number counts as 0, and the named child is never copied.
  EXPECT_EQ(call(a, "slice", {I(-1)}), "0=s:c");
  EXPECT_EQ(call(a, "slice", {I(1), I(2)}), "0=s:b");
  EXPECT_EQ(call(a, "slice", {I(0), I(-1)}), "0=s:a 1=s:b");
  EXPECT_EQ(call(a, "slice"), "0=s:a 1=s:b 2=s:c");
  EXPECT_EQ(call(a, "slice", {S("x"), I(1)}), "0=s:a");
  EXPECT_EQ(call(a, "slice", {I(2), I(1)}), "");
}

TEST_F(Array, SortByPayloadBytesInPlace) {
  auto sorted = [&](JSNode* a) {
    call(a, "sort");
    return listing(a);
  };
  EXPECT_EQ(sorted(array({{0, I(3)}, {1, I(1)}, {2, I(2)}})), "0=i:1 1=i:2 2=i:3");
  // Sorting also closes gaps: the element at 4 ends among 0 to 2.
  EXPECT_EQ(sorted(array({{0, S("b")}, {1, S("c")}, {4, S("a")}})), "0=s:a 1=s:b 2=s:c");
  // Numbers compare as their texts, so 10 sorts before 9.
  EXPECT_EQ(sorted(array({{0, I(9)}, {1, I(256)}, {2, I(10)}})), "0=i:10 1=i:256 2=i:9");
  EXPECT_EQ(sorted(array({{0, S("ab")}, {1, S("a")}})), "0=s:a 1=s:ab");
}

TEST(ArrayOrder, TextComparison) {
  JSNode* empty = S("");
  JSNode* a = S("a");
  JSNode* ab = S("ab");
  JSNode* nine = I(9);
  JSNode* ten = I(10);
  EXPECT_EQ(compareAsText(empty, empty), 0);
  EXPECT_LT(compareAsText(empty, a), 0);
  EXPECT_GT(compareAsText(ab, a), 0);          // a prefix sorts first
  EXPECT_LT(compareAsText(a, S("b")), 0);
  EXPECT_LT(compareAsText(ten, nine), 0);      // "10" before "9"
  for (JSNode* n : {empty, a, ab, nine, ten}) freeNode(n);
}

TEST(ArrayOrder, SortStaysInBoundsWhateverTheComparisonSays) {
  std::vector<JSNode*> nodes;
  for (int i = 0; i < 200; i++) nodes.push_back(I(i));
  int calls = 0;
  // The signs run -1, 0, 1 whatever the nodes are, so no order can satisfy them. The sort must
  // still finish and keep the nodes.
  EXPECT_TRUE(sortElements(&nodes, [&calls](JSNode*, JSNode*, double* sign) {
    *sign = (calls++ % 3) - 1;   // answers that contradict each other
    return true;
  }));
  ASSERT_EQ(nodes.size(), 200u);
  std::vector<int> seen(200, 0);
  for (JSNode* n : nodes) seen[size_t(nodeInt(n))]++;
  // Each value from 0 to 199 must turn up exactly once, which shows that no node was lost or
  // doubled.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 200);
  for (JSNode* n : nodes) freeNode(n);
}

TEST(ArrayOrder, AFailedComparisonEndsTheSort) {
  std::vector<JSNode*> nodes = {I(2), I(1), I(3)};
  // The return value reports failure separately from the sign. All three nodes must remain in the
  // vector, since the loop below frees them.
  EXPECT_FALSE(sortElements(&nodes, [](JSNode*, JSNode*, double*) { return false; }));
  EXPECT_EQ(nodes.size(), 3u);
  for (JSNode* n : nodes) freeNode(n);
}

TEST_F(Array, LengthIsOneMoreThanTheHighestIndex) {
  JSNode* a = array({{0, I(1)}, {1, I(2)}, {2, I(3)}});
  JSNode* v = nullptr;
  ASSERT_TRUE(getProperty(&vm, a, hashOf("length"), &v));
  EXPECT_EQ(describe(v), "i:3");
  freeNode(v);
  ASSERT_TRUE(setMember(a, kIndexNone, hashOf("name"), S("n")));   // named: not counted
  ASSERT_TRUE(getProperty(&vm, a, hashOf("length"), &v));
  EXPECT_EQ(describe(v), "i:3");
  freeNode(v);
  ASSERT_TRUE(setMember(a, 9, 0, I(9)));   // a hole before it
  ASSERT_TRUE(getProperty(&vm, a, hashOf("length"), &v));
  EXPECT_EQ(describe(v), "i:10");
  // Writing length reports success here. The value is still the test's to free afterwards.
  EXPECT_TRUE(putProperty(&vm, a, hashOf("length"), v));
  freeNode(v);
  ASSERT_TRUE(getProperty(&vm, array({}), hashOf("length"), &v));
  EXPECT_EQ(describe(v), "i:0");
  freeNode(v);
}

}  // namespace
