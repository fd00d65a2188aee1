// Small helpers shared by the compiler tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sxc/compile.h"

// ASCII source text as the compiler's UTF-16 input.
inline std::u16string sourceText(const std::string& js) { return std::u16string(js.begin(), js.end()); }

inline bool compileJs(const std::string& js, std::vector<uint8_t>* image, sxc::Diagnostic* diag) {
  std::u16string text = sourceText(js);
  return sxc::compileSource(text.data(), text.size(), image, diag);
}

// The listing without the offsets, one instruction a line.
inline std::vector<std::string> listing(const std::string& js) {
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  std::vector<std::string> lines;
  if (!compileJs(js, &image, &diag)) return {"compile error: " + diag.message};
  std::string text;
  if (!sxc::disassemble(image, &text)) lines.push_back("malformed image");
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    if (line.size() > 5 && line[4] == ' ' && isdigit(static_cast<unsigned char>(line[0])))
      line = line.substr(5);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}
