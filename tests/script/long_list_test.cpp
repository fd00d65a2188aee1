// Long child lists carry a lookup table; every look-up must still find what a walk
// of the ordered list finds, whatever was added, replaced, renamed or removed.
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include "common/crc32.h"
#include "mq/script/js_node.h"

namespace {

// Owns a tree through its root: the destructor frees the root together with its attached children,
// so a test frees by hand just the nodes it takes out or never attaches.
struct Tree {
  JSNode* root = newNode(JSK_SCOPE, nullptr, 0);
  ~Tree() { freeNode(root); }
};

// Plain scan in list order that supplies the expected answer for findByName: where two children
// share a name, the earlier one wins. Hash 0 matches the first nameless child.
JSNode* walkName(const JSNode* parent, uint32_t hash) {
  for (JSNode* c = parent->firstChild; c; c = c->next)
    if (c->nameHash == hash) return c;
  return nullptr;
}

// The same scan for indices; kIndexNone matches the first child that carries no index.
JSNode* walkIndex(const JSNode* parent, int32_t index) {
  for (JSNode* c = parent->firstChild; c; c = c->next)
    if (c->index == index) return c;
  return nullptr;
}

// Lists the children's integers from front to back. The tests store distinct integers, so
// comparing this list shows both which nodes are present and where they stand.
std::vector<int32_t> order(const JSNode* parent) {
  std::vector<int32_t> out;
  for (const JSNode* c = parent->firstChild; c; c = c->next) out.push_back(nodeInt(c));
  return out;
}

TEST(LongList, TwentyThousandSparseReorderedElements) {
  Tree t;
  constexpr int kCount = 20000;
  std::vector<int32_t> expected;
  for (int i = 0; i < kCount; i++) {
    // 100003 is prime and i stays below it, so each i gets its own index and no insert replaces an
    // earlier element. i = 12 gives 95028, i = 13 wraps round to 2944.
    int32_t index = int32_t((int64_t(i) * 7919) % 100003);   // sparse, out of order
    ASSERT_TRUE(setIndexed(t.root, newInteger(i), index));
    expected.push_back(i);
  }
  for (int i = 0; i < kCount; i += 97) {
    int32_t index = int32_t((int64_t(i) * 7919) % 100003);
    JSNode* e = findByIndex(t.root, index);
    ASSERT_TRUE(e);
    EXPECT_EQ(nodeInt(e), i);
  }
  // Index 1 would need i = 47318, beyond the 20000 inserted, so this is a true miss in a large
  // table.
  EXPECT_EQ(findByIndex(t.root, 1), nullptr);
  // Replacing keeps the place in the list and the handle.
  int32_t index = 7919 * 5;
  // 39595 is the index of i = 5. The handle is saved by value because the replacement is a
  // different node that has to take it over.
  uint32_t handle = findByIndex(t.root, index)->handle;
  ASSERT_TRUE(setIndexed(t.root, newInteger(-5), index));
  expected[5] = -5;
  EXPECT_EQ(findByIndex(t.root, index)->handle, handle);
  EXPECT_EQ(order(t.root), expected);
  // Removing the first child leaves the rest in order and findable.
  freeNode(t.root->firstChild);
  // The first child was i = 0 with index 0, so its key must go as well, while 7919 still leads to
  // i = 1.
  expected.erase(expected.begin());
  EXPECT_EQ(order(t.root), expected);
  EXPECT_EQ(findByIndex(t.root, 0), nullptr);
  EXPECT_EQ(nodeInt(findByIndex(t.root, 7919)), 1);
  // Appending after the removal checks that the end of the list is still tracked.
  ASSERT_TRUE(appendMember(t.root, newInteger(kCount)));
  EXPECT_EQ(nodeInt(t.root->lastChild), kCount);
}

TEST(LongList, RenamedArgumentSharingANameIsFoundInListOrder) {
  Tree t;
  for (int i = 0; i < 40; i++) ASSERT_TRUE(setMember(t.root, kIndexNone, 1000 + i, newInteger(i)));
  ASSERT_TRUE(appendMember(t.root, newInteger(-1)));   // a nameless call argument
  JSNode* arg = t.root->lastChild;
  EXPECT_EQ(nodeInt(findByName(t.root, 1010)), 10);
  renameChild(arg, 1010);   // the same name as an earlier member: that one still wins
  EXPECT_EQ(nodeInt(findByName(t.root, 1010)), 10);
  // With the earlier holder of 1010 gone, the look-up must move on to the renamed argument instead
  // of reporting a miss.
  freeNode(findByName(t.root, 1010));
  EXPECT_EQ(findByName(t.root, 1010), arg);
}

TEST(LongList, ArgumentsNamedOneByOneAreFoundAndKeepEarlierNames) {
  Tree t;
  for (int i = 0; i < 20; i++) ASSERT_TRUE(setMember(t.root, kIndexNone, 1000 + i, newInteger(i)));
  for (int i = 0; i < 5; i++) ASSERT_TRUE(appendMember(t.root, newInteger(100 + i)));
  EXPECT_EQ(nodeInt(findByName(t.root, 1003)), 3);   // the table exists from here on
  int named = 0;
  // The walk goes on from c->next after a rename, so renameChild must leave the child in its
  // place. Names 2000 to 2004 then fall to the values 100 to 104 in list order.
  for (JSNode* c = t.root->firstChild; c; c = c->next)
    if (c->nameHash == 0) renameChild(c, 2000 + named++);
  for (int i = 0; i < 5; i++) EXPECT_EQ(nodeInt(findByName(t.root, 2000 + i)), 100 + i);
  for (int i = 0; i < 20; i++) EXPECT_EQ(nodeInt(findByName(t.root, 1000 + i)), i);
}

TEST(LongList, ArgumentPutBeforeAChildKeepsKeysAndOrder) {
  Tree t;
  for (int i = 0; i < 20; i++) ASSERT_TRUE(setMember(t.root, kIndexNone, 1000 + i, newInteger(i)));
  ASSERT_TRUE(setIndexed(t.root, newInteger(50), kRegisterBase + 1));
  JSNode* reg = t.root->lastChild;
  EXPECT_EQ(nodeInt(findByName(t.root, 1005)), 5);   // the table exists from here on
  JSNode* arg = newInteger(-1);
  ASSERT_TRUE(insertMemberBefore(t.root, reg, arg));
  EXPECT_FALSE(insertMemberBefore(t.root, reg, arg));   // already linked
  EXPECT_EQ(reg->previous, arg);
  EXPECT_EQ(t.root->lastChild, reg);
  // 20 named members, the register and the argument; the refused second insert must not be
  // counted.
  EXPECT_EQ(t.root->childCount, 22u);
  EXPECT_EQ(findByIndex(t.root, kRegisterBase + 1), reg);
  renameChild(arg, 3000);
  EXPECT_EQ(findByName(t.root, 3000), arg);
  EXPECT_EQ(nodeInt(findByName(t.root, 1019)), 19);
}

// Random operations on a long list, each look-up checked against a walk.
TEST(LongList, LookUpsMatchAWalkAfterRandomChanges) {
  Tree t;
  std::mt19937 random(7);
  for (int step = 0; step < 6000; step++) {
    // Two draws in three give a key, hashes 1 to 200 and indices -5 to 194; the others give 0 or
    // kIndexNone, meaning no key. The narrow ranges make repeated keys frequent.
    uint32_t hash = random() % 3 ? 1 + random() % 200 : 0;
    int32_t index = random() % 3 ? int32_t(random() % 200) - 5 : kIndexNone;
    switch (random() % 6) {
      case 0:
      case 1:
      case 2: {
        JSNode* n = newInteger(step);
        if (hash == 0 && index == kIndexNone) {
          ASSERT_TRUE(appendMember(t.root, n));
        } else if (!setMember(t.root, index, hash, n)) {
          // A refused node was not attached and still belongs to the caller.
          freeNode(n);
        }
        break;
      }
      case 3:
        // Hash 0 takes out the first nameless child here, even one that has an index.
        if (JSNode* c = walkName(t.root, hash)) freeNode(c);
        break;
      case 4:
        if (JSNode* c = walkIndex(t.root, index)) freeNode(c);
        break;
      default:
        // Names the first child that has neither key. A drawn hash of 0 becomes 1, since 0 would
        // leave the child nameless.
        for (JSNode* c = t.root->firstChild; c; c = c->next) {
          if (c->nameHash == 0 && c->index == kIndexNone) {
            renameChild(c, hash ? hash : 1);
            break;
          }
        }
        break;
    }
    // Samples 16 names and 19 indices after every step, and ASSERT stops at the first step where
    // table and walk disagree.
    for (uint32_t q = 1; q <= 200; q += 13) ASSERT_EQ(findByName(t.root, q), walkName(t.root, q));
    for (int32_t q = -5; q < 195; q += 11) ASSERT_EQ(findByIndex(t.root, q), walkIndex(t.root, q));
  }
  uint32_t count = 0;
  JSNode* last = nullptr;
  for (JSNode* c = t.root->firstChild; c; c = c->next, count++) last = c;
  // Guards the test itself: a list that had stayed short would say little about the table.
  EXPECT_GT(count, 100u);
  EXPECT_EQ(t.root->childCount, count);
  EXPECT_EQ(t.root->lastChild, last);
}

TEST(LongList, CopyOfALongListKeepsOrderAndKeys) {
  Tree t;
  // Indices run down from 99 while the list runs up, so list order and index order differ and
  // index 0 belongs to i = 99.
  for (int i = 0; i < 100; i++) ASSERT_TRUE(setIndexed(t.root, newInteger(i), 99 - i));
  JSNode* copy = copyNode(t.root);
  ASSERT_TRUE(copy);
  EXPECT_EQ(order(copy), order(t.root));
  EXPECT_EQ(nodeInt(findByIndex(copy, 0)), 99);
  freeNode(copy);
}

struct UnitsCase {
  std::u16string text;
  size_t expected;
};

// A string may hold U+0000 anywhere; the count is the whole payload.
TEST(NodeText, UnitsIncludeNuls) {
  // Rows with an embedded NUL pass a length, because a string built from the bare literal would
  // stop at the first NUL: u"ab\0cd" would give 2 units, not 5.
  const UnitsCase cases[] = {
      {u"", 0},
      {u"abc", 3},
      {u"abcdefgh", 8},
      {u"abcdefghijklmnopq", 17},
      {std::u16string(u"ab\0cd", 5), 5},
      {std::u16string(u"abcdefghi\0k", 11), 11},
      {std::u16string(u"\0abcdefghijk", 12), 12},
  };
  for (const UnitsCase& c : cases) {
    JSNode* n = newString(c.text.data(), c.text.size());
    ASSERT_TRUE(n);
    EXPECT_EQ(nodeTextUnits(n), c.expected) << c.text.size();
    freeNode(n);
  }
  JSNode* joined = newStringJoin(u"ab", 2, u"cd", 2);
  ASSERT_TRUE(joined);
  EXPECT_EQ(std::u16string(nodeText(joined)), u"abcd");
  // The joined text needs its own terminator after the 4 units; the comparison above already
  // relies on it to find the end.
  EXPECT_EQ(nodeText(joined)[4], 0);
  freeNode(joined);
}

}  // namespace
