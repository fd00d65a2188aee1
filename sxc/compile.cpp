/*
 * Runs the compile from text to image: parseScript fills a syntax tree, generateImage turns that
 * tree into bytes, and an error from either stage lands in the caller's diagnostic. Loading is a
 * separate step that the caller does first. readSourceFile keeps a byte-order mark in the text it
 * returns, and compileSource drops it before parsing.
 */
#include "sxc/compile.h"

#include <cstdio>
#include "sxc/ast.h"
#include "sxc/codegen.h"
#include "sxc/constants.h"
#include "sxc/parser.h"

namespace sxc {

bool compileSource(const char16_t* source, size_t length, std::vector<uint8_t>* image,
                   Diagnostic* diag) {
  while (length > 0 && *source == 0xFEFF) {  // byte-order marks are not script text
    source++;
    length--;
  }
  Ast ast;
  if (parseScript(source, length, &ast, diag) && generateImage(ast, image, diag)) return true;
  // Covers a stage that failed without a message, so a false result comes with a diagnostic set.
  if (!diag->set) fail(diag, 0, 0, "cannot compile the script");
  return false;
}

bool readSourceFile(const char* path, std::u16string* text, std::string* error) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    *error = "cannot open the source file";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[8192];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    bytes.insert(bytes.end(), block, block + n);
    // Stopping here holds at most one block more than the limit; the size test below then refuses
    // the file.
    if (bytes.size() > kMaxSourceBytes) break;
  }
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    *error = "cannot read the source file";
    return false;
  }
  if (bytes.size() > kMaxSourceBytes) {
    *error = "source file too large";
    return false;
  }
  if (bytes.size() % 2 != 0) {
    *error = "source is not UTF-16LE text (odd length)";
    return false;
  }
  text->resize(bytes.size() / 2);
  for (size_t i = 0; i < text->size(); i++)
    (*text)[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return true;
}

}  // namespace sxc
