/*
 * Reads and writes the result file, in which a fixed header locates the sections by offset and
 * length. Readers load the header, check the section against the file size and then read it; they
 * move the file position, and the buffers they return come from malloc and are freed by the
 * caller. A writer puts down a header first to reserve its space, appends sections, which updates
 * only the header in memory, and finally writes that header again.
 */
#include "pgf/fetch_result.h"

#include <cstdlib>
#include <cstring>

namespace {

// Building the value byte by byte makes the layout independent of the machine's byte order: 01 02
// 00 00 reads as 513.
uint32_t getLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLE32(unsigned char* p, uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

char* readSectionOf(FILE* f, ResultSection s, size_t* length) {
  FetchResultHeader h;
  if (!readResultHeader(f, &h)) return nullptr;
  // Set before the section is read, so a nonzero length does not prove success; callers test the
  // pointer.
  if (length) *length = h.length(s);
  return readResultSection(f, h.offset(s), h.length(s));
}

}  // namespace

bool readResultHeader(FILE* f, FetchResultHeader* header) {
  unsigned char raw[kResultHeaderBytes];
  if (!f || std::fseek(f, 0, SEEK_SET) != 0) return false;
  if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
  for (size_t i = 0; i < kResultWords; ++i) header->words[i] = getLE32(raw + 4 * i);
  return true;
}

char* readResultSection(FILE* f, uint32_t offset, uint32_t length) {
  if (!f || offset == 0 || length == 0) return nullptr;
  // A damaged header must not make us allocate more than the file holds.
  size_t size = openFileSize(f);
  // The sum needs 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and
  // pass the check.
  if (uint64_t(offset) + length > size) return nullptr;
  if (std::fseek(f, long(offset), SEEK_SET) != 0) return nullptr;
  char* buf = static_cast<char*>(std::malloc(size_t(length) + 2));
  if (!buf) return nullptr;
  if (std::fread(buf, 1, length, f) != length) {
    std::free(buf);
    return nullptr;
  }
  // Two zero bytes end the buffer both as 8-bit and as 16-bit text.
  buf[length] = 0;
  buf[length + 1] = 0;
  return buf;
}

uint32_t resultStatus(FILE* f) {
  FetchResultHeader h;
  return readResultHeader(f, &h) ? h.status() : 0;
}

char* resultCharset(FILE* f) { return readSectionOf(f, kSectionCharset, nullptr); }
char* resultContentType(FILE* f) { return readSectionOf(f, kSectionContentType, nullptr); }
char* resultLocation(FILE* f) { return readSectionOf(f, kSectionLocation, nullptr); }
char* resultFinalUrl(FILE* f) { return readSectionOf(f, kSectionUrl, nullptr); }
char* resultResponseHeaders(FILE* f) { return readSectionOf(f, kSectionHeaders, nullptr); }
char* resultBody(FILE* f, size_t* length) { return readSectionOf(f, kSectionBody, length); }

bool resultBodyText(FILE* f, std::string* body) {
  FetchResultHeader header;
  if (!readResultHeader(f, &header)) return false;
  body->clear();
  // resultBody returns null for an empty body as well as for a failure, so the empty case has to
  // be settled first.
  if (header.length(kSectionBody) == 0) return true;
  size_t length = 0;
  char* bytes = resultBody(f, &length);
  if (!bytes) return false;
  body->assign(bytes, length);
  std::free(bytes);
  return true;
}

FileID resultBodyToScratch(FILE* f) {
  FetchResultHeader h;
  if (!readResultHeader(f, &h) || h.offset(kSectionBody) == 0) return kNoFile;
  size_t size = openFileSize(f);
  uint32_t remaining = h.length(kSectionBody);
  if (uint64_t(h.offset(kSectionBody)) + remaining > size) return kNoFile;
  if (std::fseek(f, long(h.offset(kSectionBody)), SEEK_SET) != 0) return kNoFile;
  ScratchFile out;
  if (!out.create()) return kNoFile;
  // Copying in small pieces keeps memory use constant whatever the body's size.
  char piece[kBodyCopyPiece];
  while (remaining > 0) {
    size_t n = remaining < sizeof piece ? remaining : sizeof piece;
    if (std::fread(piece, 1, n, f) != n || !out.write(piece, n)) {
      out.closeAndDelete();
      return kNoFile;
    }
    remaining -= uint32_t(n);
  }
  FileID id = out.id;
  // Flushing before the close brings a late write error to light while the incomplete file can
  // still be deleted.
  if (std::fflush(out.file) != 0) {
    out.closeAndDelete();
    return kNoFile;
  }
  out.close();
  return id;
}

bool writeResultHeader(FILE* f, const FetchResultHeader& header) {
  unsigned char raw[kResultHeaderBytes];
  for (size_t i = 0; i < kResultWords; ++i) putLE32(raw + 4 * i, header.words[i]);
  if (std::fseek(f, 0, SEEK_SET) != 0) return false;
  return std::fwrite(raw, 1, sizeof raw, f) == sizeof raw && std::fflush(f) == 0;
}

bool appendResultSection(FILE* f, FetchResultHeader* header, ResultSection s,
                         const void* data, size_t length, bool addNul) {
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  long at = std::ftell(f);
  size_t total = length + (addNul ? 1 : 0);
  // Offset 0 means an absent section, so nothing can be appended before the header is in place.
  // Offsets and lengths must fit 32 bits. Five characters with addNul, appended at 56, are
  // recorded as offset 56, length 6.
  if (at <= 0 || uint64_t(at) + total > UINT32_MAX) return false;
  if (length && std::fwrite(data, 1, length, f) != length) return false;
  if (addNul && std::fputc(0, f) == EOF) return false;
  header->setSection(s, uint32_t(at), uint32_t(total));
  return true;
}
