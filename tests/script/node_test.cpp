/*
 * Builds node trees by hand, without a machine, and checks the rules on ownership, handles,
 * references, copying and paths. A new node belongs to the test until a set or append call
 * succeeds; from then on it is freed with its tree, and after a refusal the test still has to free
 * it. References and pins go through a node's handle, not its address, so they can follow a
 * replaced member and come back null once the target is freed or its handle renewed. Several tests
 * compare liveNodeCount before and after to see how many nodes were really freed.
 */
#include <gtest/gtest.h>
#include <vector>
#include "common/crc32.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_handles.h"
#include "mq/script/js_node.h"
#include "mq/script/js_path.h"

namespace {

// Members are stored and found by the hash of their UTF-16 name, so the tests turn their plain
// names into that key here.
uint32_t h(const char* name) { return nameHash(toU16(name).c_str()); }

// Frees the root and everything attached to it at the end of the test, failed assertions included.
struct Tree {
  JSNode* root = newNode(JSK_SCOPE, nullptr, 0);
  ~Tree() { freeNode(root); }
};

TEST(Node, CreationIsZeroFilledWithRoomForAnyScalar) {
  JSNode* s = newString(u"ab", 2);
  ASSERT_TRUE(s);
  // length counts bytes: 2 units of 2 bytes, without the terminator.
  EXPECT_EQ(s->length, 4u);
  EXPECT_EQ(nodeText(s)[2], 0);
  EXPECT_EQ(s->index, kIndexNone);
  EXPECT_NE(s->handle, 0u);
  // "ab" with its terminator needs 6 bytes but a double needs 8, so this works in place just
  // because a new node has room for any scalar.
  setNodeDouble(s, 2.5);   // in place, whatever it held
  EXPECT_EQ(s->kind, JSK_NUMBER);
  EXPECT_EQ(nodeDouble(s), 2.5);
  freeNode(s);
  JSNode* a = newStringA("a\xe9", 2);
  // A byte outside ASCII becomes '?' instead of being widened.
  EXPECT_EQ(std::u16string(nodeText(a)), u"a?");
  freeNode(a);
}

TEST(Node, ReassignedMemberKeepsItsHandleForReferences) {
  Tree t;
  ASSERT_TRUE(setMember(t.root, kIndexNone, h("x"), newInteger(1)));
  JSNode* ref = newReferenceTo(findByName(t.root, h("x")));
  ASSERT_TRUE(setMember(t.root, kIndexNone, h("r"), ref));
  uint32_t handle = findByName(t.root, h("x"))->handle;
  ASSERT_TRUE(setMember(t.root, kIndexNone, h("x"), newString(u"new")));
  JSNode* x = findByName(t.root, h("x"));
  // The new node takes over the handle of the one it replaces, which is why the reference made
  // earlier leads to the new value.
  EXPECT_EQ(x->handle, handle);
  EXPECT_EQ(nodeFromHandle(handle), x);
  EXPECT_EQ(referencedNode(ref), x);
  EXPECT_EQ(x, t.root->firstChild);   // it took the old one's place
}

TEST(Node, FreedTargetIsNotReachedThroughAReusedSlot) {
  JSNode* target = newInteger(5);
  JSNode* ref = newReferenceTo(target);
  freeNode(target);
  JSNode* other = newInteger(6);   // may take the same slot
  // Must be null whether or not other got the slot: a reused slot has a later generation, so the
  // old handle does not match it.
  EXPECT_EQ(referencedNode(ref), nullptr);
  freeNode(other);
  freeNode(ref);
}

TEST(Node, RenewedHandleLeavesOldReferencesAndPinsBehind) {
  JSNode* target = newInteger(5);
  JSNode* old = newReferenceTo(target);
  JSPin pin = pinNode(target);
  // The node stays where it is and gets a new handle; what was made from the old one no longer
  // finds it.
  handleRenew(target);
  JSNode* fresh = newReferenceTo(target);
  EXPECT_EQ(referencedNode(old), nullptr);
  EXPECT_EQ(pinnedNode(pin), nullptr);
  EXPECT_EQ(referencedNode(fresh), target);
  freeNode(fresh);
  freeNode(old);
  freeNode(target);
}

// A slot used before has a later generation; the copy of a reference to a node there
// must still find and count it, or the node is freed while the copy refers to it.
TEST(Node, CopiedReferenceCountsATargetInAReusedSlot) {
  // Leaves a used slot behind, so that the target may get a handle of a later generation.
  freeNode(newUndefined());
  JSNode* target = newNode(JSK_FIRST_CLASS, nullptr, 0);
  ASSERT_TRUE(target);
  // Makes the target count its references: one from ref and one from copy give the 2 below.
  target->flags |= JSF_COUNTED;
  JSNode* ref = newReferenceTo(target);
  JSNode* copy = copyNode(ref);
  EXPECT_EQ(referencedNode(copy), target);
  EXPECT_EQ(target->refCount, 2u);
  freeNode(copy);
  freeNode(ref);
  EXPECT_EQ(target->refCount, 0u);
  // Count 0 has not freed the target here; the test still reads it above and frees it itself.
  freeNode(target);
}

TEST(Node, FixedMemberCannotBeReplaced) {
  Tree t;
  JSNode* math = newNode(JSK_FIRST_CLASS, nullptr, 0);
  ASSERT_TRUE(setMember(t.root, kIndexNone, h("Math"), math));
  // The flag is set after attaching; from here on a store under the same name is refused, and n
  // stays with the test.
  math->flags = JSF_FIXED;
  JSNode* n = newInteger(1);
  EXPECT_FALSE(setMember(t.root, kIndexNone, h("Math"), n));
  EXPECT_EQ(findByName(t.root, h("Math")), math);
  freeNode(n);
}

TEST(Node, AttachedNodeIsRefused) {
  Tree t, u;
  JSNode* n = newInteger(1);
  ASSERT_TRUE(appendMember(t.root, n));
  EXPECT_FALSE(appendMember(u.root, n));
  JSNode* m = newUndefined();
  // setIndexed needs a real index; with kIndexNone it refuses the node, which is therefore freed
  // here.
  EXPECT_FALSE(setIndexed(u.root, m, kIndexNone));
  freeNode(m);
}

TEST(Node, HandleTableGrowsPastItsFirstChunk) {
  std::vector<JSNode*> nodes;
  // The capacity before the test. Creating nodes until more are live than this forces the table to
  // grow by at least 1024 slots.
  uint32_t first = handleCapacity();
  while (liveNodeCount() < first + 1) nodes.push_back(newInteger(int32_t(nodes.size())));
  EXPECT_GE(handleCapacity(), first + 1024);
  // Handles given out before the growth must still lead to their nodes.
  for (JSNode* n : nodes) EXPECT_EQ(nodeFromHandle(n->handle), n);
  for (JSNode* n : nodes) freeNode(n);
}

TEST(Node, CopyIsDeepWithNewHandlesAndNoFlags) {
  Tree t;
  JSNode* obj = newNode(JSK_FIRST_CLASS, nullptr, 0);
  obj->flags = JSF_FIXED;
  setMember(obj, 3, 0, newString(u"three"));
  setMember(obj, kIndexNone, h("name"), newInteger(7));
  JSNode* copy = copyNode(obj);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->flags, 0);
  EXPECT_NE(copy->handle, obj->handle);
  EXPECT_EQ(nodeInt(findByName(copy, h("name"))), 7);
  EXPECT_EQ(std::u16string(nodeText(findByIndex(copy, 3))), u"three");
  uint32_t live = liveNodeCount();
  freeNode(copy);
  // The copy and its two children, which shows that the children were copied and not shared.
  EXPECT_EQ(liveNodeCount(), live - 3);
  freeNode(obj);
}

TEST(Node, DeepChainIsFreedWithoutRecursion) {
  JSNode* root = newUndefined();
  JSNode* cur = root;
  // Each node is the child of the one before, 200001 levels with the root. Freeing by recursion
  // would need a stack frame for each level.
  for (int i = 0; i < 200000; i++) {
    JSNode* next = newUndefined();
    setMember(cur, kIndexNone, h("c"), next);
    cur = next;
  }
  uint32_t live = liveNodeCount();
  freeNode(root);
  EXPECT_EQ(liveNodeCount(), live - 200001);
}

// Paths: forms[0].name style.
struct PathCase {
  const char* path;
  bool found;
  bool walked;
};

TEST(Path, LookupForms) {
  Tree t;
  JSNode* forms = newNode(JSK_FIRST_CLASS, nullptr, 0);
  setMember(t.root, kIndexNone, h("forms"), forms);
  JSNode* form = newNode(JSK_FIRST_CLASS, nullptr, 0);
  setMember(forms, 0, 0, form);
  setMember(form, kIndexNone, h("name"), newString(u"login"));
  setMember(forms, kIndexNone, h("my form"), newInteger(1));
  const PathCase cases[] = {
      {"forms", true, true},           {"forms[0]", true, true},
      {"forms[0].name", true, true},   {"forms['my form']", true, true},
      {"forms[\"my form\"]", true, true}, {"forms[1]", false, true},
      {"forms[1].name", false, false}, {"forms['none']", false, false},
      {"missing.name", false, false},  {"forms[0].other", false, true},
      {"forms[x]", false, false},      {"forms[0", false, false},
  };
  for (const PathCase& c : cases) {
    JSPathResult r;
    std::u16string path = toU16(c.path);
    EXPECT_EQ(lookupPath(t.root, path.c_str(), &r), c.found) << c.path;
    EXPECT_EQ(r.walked, c.walked) << c.path;
  }
}

TEST(Path, SetPathCreatesAMissingLastElementOnly) {
  Tree t;
  JSNode* a = newNode(JSK_FIRST_CLASS, nullptr, 0);
  setMember(t.root, kIndexNone, h("a"), a);
  EXPECT_TRUE(setPath(t.root, u"a[5]", newInteger(5)));
  EXPECT_EQ(nodeInt(findByIndex(a, 5)), 5);
  JSNode* n = newInteger(1);
  // a[6] does not exist and is not the last element, so nothing is created. n stays with the test
  // after both refusals and can be used again.
  EXPECT_FALSE(setPath(t.root, u"a[6].b", n));
  EXPECT_FALSE(setPath(t.root, u"a['q']", n));
  // The missing last element b is created, and n now belongs to the tree.
  EXPECT_TRUE(setPath(t.root, u"a.b", n));
  EXPECT_EQ(findByName(a, h("b")), n);
}

}  // namespace
