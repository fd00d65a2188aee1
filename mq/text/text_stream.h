// Buffered readers and writers for the converters: bytes or 16-bit little-endian units
// from a file (at most a given count) or from memory, and into a file or a string.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "common/wstring.h"
#include "mq/text/text_limits.h"

struct ByteReader {
  // Reads at most limit bytes from file.
  ByteReader(FILE* file, size_t limit);
  // Reads the bytes of a memory block (not copied).
  ByteReader(const unsigned char* data, size_t length);

  bool next(unsigned char* b) {
    if (cur == end && !refill()) return false;
    *b = *cur++;
    return true;
  }
  // The next byte without taking it, or -1 at the end.
  int peek() {
    if (cur == end && !refill()) return -1;
    return *cur;
  }

 private:
  bool refill();
  FILE* file;
  size_t remaining;
  std::vector<unsigned char> buffer;
  const unsigned char* cur;
  const unsigned char* end;
};

struct UnitReader {
  UnitReader(FILE* file, size_t unitLimit);
  UnitReader(const WChar* units, size_t count);

  bool next(WChar* u) {
    if (cur == end && !refill()) return false;
    *u = *cur++;
    return true;
  }
  int peek() {
    if (cur == end && !refill()) return -1;
    return *cur;
  }

 private:
  bool refill();
  FILE* file;
  size_t remaining;
  std::vector<WChar> buffer;
  std::vector<unsigned char> raw;
  const WChar* cur;
  const WChar* end;
};

// Writes bytes to a file, or appends them to a string. ok() is false once a write failed.
struct ByteWriter {
  explicit ByteWriter(FILE* file);
  explicit ByteWriter(std::string* target);
  ~ByteWriter() { flush(); }

  void put(unsigned char b) {
    if (fill == kStreamBufferBytes) flush();
    buffer[fill++] = b;
  }
  bool flush();
  bool ok() const { return good; }

 private:
  FILE* file;
  std::string* target;
  std::vector<unsigned char> buffer;
  size_t fill = 0;
  bool good = true;
};

// Writes 16-bit units to a file as little-endian pairs.
struct UnitWriter {
  explicit UnitWriter(FILE* file);
  ~UnitWriter() { flush(); }

  void put(WChar u) {
    if (fill == buffer.size()) flush();
    buffer[fill++] = u;
  }
  bool flush();
  bool ok() const { return good; }

 private:
  FILE* file;
  std::vector<WChar> buffer;
  std::vector<unsigned char> raw;
  size_t fill = 0;
  bool good = true;
};
