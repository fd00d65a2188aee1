// libFuzzer target: any bytes, read as UTF-16LE source, must compile or be refused
// cleanly; an image that is produced must list without a malformed instruction.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "sxc/compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); i++) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  if (sxc::compileSource(text.data(), text.size(), &image, &diag)) {
    std::string listing;
    if (!sxc::disassemble(image, &listing)) std::abort();
  }
  return 0;
}
