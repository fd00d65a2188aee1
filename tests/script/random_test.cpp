// Random programs over a fixed name table: whatever the code does, the machine must
// end cleanly (the sanitizer build checks memory) and free what it made.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "mq/script/js_opcodes.h"
#include "tests/script/js_test_support.h"

namespace {

constexpr int kPrograms = 20000;
constexpr int kInstructions = 40;
constexpr int kStarts = 20;

// Name indices count from 1 in this order, and randomImage uses some as numbers: 1 is a, 2 is b, 6
// is $r1, 9 is f and 10 is g. Reordering the list means changing those too.
const char16_t* const kNames[] = {
    u"a", u"b", u"a.b", u"a[1]", u"a['k']", u"$r1", u"$r0", u"this", u"f", u"g", u"a.b.c",
    u"Math", u"Global", u"b[0].x",
};
const char16_t* const kStrings[] = {u"", u"2", u"abc", u"f", u"g", u"TRUE", u"1.5"};
constexpr uint32_t kNameCount = sizeof kNames / sizeof kNames[0] + 1;   // + one without text

// Appends a word with its low byte first: 0x01020304 becomes 04 03 02 01.
void put(std::vector<uint8_t>& v, uint32_t w) {
  for (int i = 0; i < 4; i++) v.push_back(uint8_t(w >> (8 * i)));
}

struct Program {
  std::vector<uint8_t> code, pool, names, functions;
  // Byte offsets in pool where the kStrings entries begin, so that most pool operands point at
  // real text.
  std::vector<uint32_t> stringOffsets;
};

void buildTables(Program& p) {
  // Appends the text as low byte, high byte pairs with a two-byte terminator and returns where it
  // starts: "" is at 0, "2" at 2, "abc" at 6.
  auto addString = [&](const char16_t* s) {
    uint32_t at = uint32_t(p.pool.size());
    for (; *s; s++) {
      p.pool.push_back(uint8_t(*s));
      p.pool.push_back(uint8_t(*s >> 8));
    }
    p.pool.push_back(0);
    p.pool.push_back(0);
    return at;
  };
  for (const char16_t* s : kStrings) p.stringOffsets.push_back(addString(s));
  for (const char16_t* n : kNames) {
    put(p.names, addString(n));
    put(p.names, nameHash(n));
  }
  put(p.names, kNoNameText);
  put(p.names, 12345);
}

uint32_t operandFor(std::mt19937& rng, JSOperand sort, const Program& p, uint32_t codeGuess) {
  switch (sort) {
    case JSO_VALUE:
    case JSO_NAME: {
      // Seven draws in ten give a name from the table, one a register 0 to 3, one a reserved index
      // -1 to -3, and the last either 0 or one past the table.
      uint32_t r = rng() % 10;
      if (r < 7) return 1 + rng() % kNameCount;
      if (r == 7) return 0x80000000u + rng() % 4;
      if (r == 8) return uint32_t(-1 - int(rng() % 3));
      return rng() % 2 ? 0 : kNameCount + 1;
    }
    // The final code size is not known yet, so targets are drawn against an estimate; they can
    // land inside an instruction or past the end.
    case JSO_CODE: return rng() % (codeGuess + 3);
    case JSO_POOL:
      return rng() % 8 ? p.stringOffsets[rng() % p.stringOffsets.size()] : uint32_t(p.pool.size() + 1);
    default: return uint32_t(int32_t(rng() % 7) - 2);
  }
}

std::vector<uint8_t> randomImage(std::mt19937& rng) {
  Program p;
  buildTables(p);
  std::vector<uint8_t> ops;
  for (int op = 0; op < 256; op++)
    if (jsOpInfo(uint8_t(op)).name) ops.push_back(uint8_t(op));
  uint32_t codeGuess = kInstructions * 6;
  for (uint32_t name : {1u, 2u, 6u}) {   // a, b and $r1 start as values
    p.code.push_back(OP_SETINT);
    put(p.code, name);
    put(p.code, rng() % 3);
  }
  for (int i = 0; i < kInstructions; i++) {
    // About one in fifty opcodes is an arbitrary byte, which may be unknown to the machine; the
    // others come from the list of named ones.
    uint8_t op = rng() % 50 ? ops[rng() % ops.size()] : uint8_t(rng());
    JSOpInfo info = jsOpInfo(op);
    p.code.push_back(op);
    if (info.a != JSO_NONE) put(p.code, operandFor(rng, info.a, p, codeGuess));
    if (info.b == JSO_DOUBLE) {
      // One of 0, 0.5, 1, 1.5 and 2, stored as two words with the low one first.
      double d = double(int(rng() % 5)) / 2;
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      put(p.code, uint32_t(bits));
      put(p.code, uint32_t(bits >> 32));
    } else if (info.b != JSO_NONE) {
      put(p.code, operandFor(rng, info.b, p, codeGuess));
    }
  }
  for (int i = 0; i < 3; i++) {
    // Three entries share two names, so at least one name is defined twice. The offset may be any
    // byte of the code, mid-instruction included.
    put(p.functions, 9 + rng() % 2);   // "f" or "g"
    put(p.functions, rng() % uint32_t(p.code.size()));
  }
  std::vector<uint8_t> image(kImageHeaderSize, 0);
  std::memcpy(image.data(), kImageMagic, 4);
  auto set = [&](size_t at, size_t v) { for (int i = 0; i < 4; i++) image[at + i] = uint8_t(v >> (8 * i)); };
  set(kImageCodeSizeAt, p.code.size());
  set(kImagePoolSizeAt, p.pool.size());
  set(kImageNamesSizeAt, p.names.size());
  set(kImageFunctionsSizeAt, p.functions.size());
  for (auto* part : {&p.code, &p.pool, &p.names, &p.functions}) image.insert(image.end(), part->begin(), part->end());
  return image;
}

time_t gTick = 0;
time_t fastClock(time_t*) { return gTick += 200; }   // ends endless loops quickly

TEST(Random, ProgramsEndCleanly) {
  std::mt19937 rng(20261222);
  uint32_t before = liveNodeCount();
  uint64_t executed = 0;
  for (int i = 0; i < kPrograms; i++) {
    std::vector<uint8_t> bytes = randomImage(rng);
    RecordingMachine vm;
    vm.clock = fastClock;
    // The first run discards its image, which is why the second loads the bytes again; that one is
    // kept so it can be started from other offsets too.
    for (int run = 0; run < 2; run++) {
      JSImage* image = loadImageBytes(bytes.data(), bytes.size(), "random");
      ASSERT_TRUE(image);
      bool keep = run == 1;
      linkAndRunImage(&vm, image, nullptr, !keep);
      // Runs from arbitrary offsets, mid-instruction ones included.
      for (int start = 0; keep && start < kStarts; start++)
        runImage(&vm, image, rng() % (image->codeSize + 1), nullptr);
      // Both must be 0 again after failed runs as well, or the next run on this machine would
      // start from a wrong state.
      EXPECT_EQ(vm.callDepth, 0);
      EXPECT_EQ(vm.runClock, 0);
    }
    executed += vm.instructionCounter;
  }
  // Guards the test itself: more than 10 instructions per program on average, so the programs do
  // not all fail at once.
  EXPECT_GT(executed, uint64_t(kPrograms) * 10) << executed;   // the programs do run
  // Each machine is gone by now, so a higher count would mean that nodes were left behind.
  EXPECT_EQ(liveNodeCount(), before);
}

}  // namespace
