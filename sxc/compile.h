// The whole compile: UTF-16 source text in, image file bytes out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "sxc/diagnostic.h"

namespace sxc {

bool compileSource(const char16_t* source, size_t length, std::vector<uint8_t>* image,
                   Diagnostic* diag);

// Reads a UTF-16LE file (a leading byte-order mark is skipped). False with a
// message when it cannot be read, is too large or has an odd length.
bool readSourceFile(const char* path, std::u16string* text, std::string* error);

// Human-readable listing of an image, one instruction a line; false when the image
// is malformed (the listing then ends with the reason).
bool disassemble(const std::vector<uint8_t>& image, std::string* out);

}  // namespace sxc
