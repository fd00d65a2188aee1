/*
 * Moves bytes and 16-bit units between files or memory and fixed-size buffers. A reader hands out
 * what lies between cur and end and calls refill when the two meet; a writer collects items until
 * put finds the buffer full, then flushes. The destructors flush the rest, but a caller who needs
 * to know whether the last block was written must call flush itself and look at its result.
 */
#include "mq/text/text_stream.h"

#include <algorithm>

ByteReader::ByteReader(FILE* f, size_t limit)
    : file(f), remaining(f ? limit : 0), buffer(f ? kStreamBufferBytes : 0), cur(nullptr),
      end(nullptr) {}

// With file null, refill reports the end once the block is used up. The block must outlive the
// reader.
ByteReader::ByteReader(const unsigned char* data, size_t length)
    : file(nullptr), remaining(0), cur(data), end(data + length) {}

bool ByteReader::refill() {
  if (!file || remaining == 0) return false;
  size_t want = std::min(remaining, buffer.size());
  size_t got = std::fread(buffer.data(), 1, want, file);
  if (got == 0) {
    remaining = 0;  // the input ended early
    return false;
  }
  remaining -= got;
  cur = buffer.data();
  end = cur + got;
  return true;
}

UnitReader::UnitReader(FILE* f, size_t unitLimit)
    : file(f), remaining(f ? unitLimit : 0), buffer(f ? kStreamBufferBytes / 2 : 0),
      raw(f ? kStreamBufferBytes : 0), cur(nullptr), end(nullptr) {}

UnitReader::UnitReader(const WChar* units, size_t count)
    : file(nullptr), remaining(0), cur(units), end(units + count) {}

bool UnitReader::refill() {
  if (!file || remaining == 0) return false;
  size_t want = std::min(remaining, buffer.size());
  size_t got = std::fread(raw.data(), 2, want, file);  // a final odd byte is dropped
  if (got == 0) {
    remaining = 0;
    return false;
  }
  // Low byte first, whatever the host's byte order: bytes 0x41 0x30 give 0x3041.
  for (size_t i = 0; i < got; ++i) buffer[i] = WChar(raw[2 * i] | raw[2 * i + 1] << 8);
  remaining -= got;
  cur = buffer.data();
  end = cur + got;
  return true;
}

ByteWriter::ByteWriter(FILE* f) : file(f), target(nullptr), buffer(kStreamBufferBytes) {}
ByteWriter::ByteWriter(std::string* t) : file(nullptr), target(t), buffer(kStreamBufferBytes) {}

bool ByteWriter::flush() {
  if (fill && good) {
    if (target) target->append(reinterpret_cast<const char*>(buffer.data()), fill);
    else good = file && std::fwrite(buffer.data(), 1, fill, file) == fill;
  }
  // Emptied even after a failure: the data is lost, but put can go on without running past the
  // buffer.
  fill = 0;
  return good;
}

UnitWriter::UnitWriter(FILE* f)
    : file(f), buffer(kStreamBufferBytes / 2), raw(kStreamBufferBytes) {}

bool UnitWriter::flush() {
  if (fill && good) {
    for (size_t i = 0; i < fill; ++i) {
      raw[2 * i] = uint8_t(buffer[i] & 0xFF);
      raw[2 * i + 1] = uint8_t(buffer[i] >> 8);
    }
    good = file && std::fwrite(raw.data(), 2, fill, file) == fill;
  }
  fill = 0;
  return good;
}
