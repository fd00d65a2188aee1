// libFuzzer target: the image loader and the machine. Odd first byte: the input is a
// whole image file; even: the input is code, run over a fixed pool and name table of
// names, paths and registers. A fast clock ends endless loops. No crash, hang or leak.
#include <cstdint>
#include <cstring>
#include <vector>
#include "common/crc32.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_run.h"

namespace {

const char16_t* const kNames[] = {
    u"a", u"b", u"a.b", u"a[1]", u"a['k']", u"$r1", u"$r0", u"this", u"f", u"g", u"a.b.c",
    u"Math", u"Global", u"b[0].x",
};
const char16_t* const kStrings[] = {u"", u"2", u"abc", u"f", u"g", u"TRUE", u"1.5"};

void put(std::vector<uint8_t>& v, uint32_t w) {
  for (int i = 0; i < 4; i++) v.push_back(uint8_t(w >> (8 * i)));
}

std::vector<uint8_t> imageAround(const uint8_t* code, size_t size) {
  std::vector<uint8_t> pool, names, functions;
  auto addString = [&](const char16_t* s) {
    uint32_t at = uint32_t(pool.size());
    for (; *s; s++) {
      pool.push_back(uint8_t(*s));
      pool.push_back(uint8_t(*s >> 8));
    }
    pool.push_back(0);
    pool.push_back(0);
    return at;
  };
  for (const char16_t* s : kStrings) addString(s);
  for (const char16_t* n : kNames) {
    put(names, addString(n));
    put(names, nameHash(n));
  }
  for (uint32_t i = 0; i < 2; i++) {   // f and g at offsets taken from the code's end
    put(functions, 9 + i);
    put(functions, size >= 2 ? code[size - 1 - i] : 0);
  }
  std::vector<uint8_t> image(kImageHeaderSize, 0);
  std::memcpy(image.data(), kImageMagic, 4);
  auto set = [&](size_t at, size_t v) {
    for (int i = 0; i < 4; i++) image[at + i] = uint8_t(v >> (8 * i));
  };
  set(kImageCodeSizeAt, size);
  set(kImagePoolSizeAt, pool.size());
  set(kImageNamesSizeAt, names.size());
  set(kImageFunctionsSizeAt, functions.size());
  image.insert(image.end(), code, code + size);
  for (auto* part : {&pool, &names, &functions}) image.insert(image.end(), part->begin(), part->end());
  return image;
}

time_t gTick = 0;
time_t fastClock(time_t*) { return gTick += 100; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes = (data[0] & 1) ? std::vector<uint8_t>(data + 1, data + size)
                                             : imageAround(data + 1, size - 1);
  JSVirtualMachine vm;
  vm.clock = fastClock;
  JSImage* image = loadImageBytes(bytes.data(), bytes.size(), "fuzz");
  if (image && linkAndRunImage(&vm, image, nullptr, false)) {
    runImage(&vm, image, image->codeSize / 2, nullptr);
  }
  return 0;
}
