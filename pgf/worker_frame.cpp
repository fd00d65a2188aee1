/*
 * Turns a request into one length-prefixed byte string and reads it back from a descriptor. Both
 * directions check the same limits on counts and string sizes, the reader before it allocates.
 * Reading runs from readRequest through readString and readWord down to readFull, the only place
 * that touches the descriptor. A failure at any level ends the request.
 */
#include "pgf/worker_frame.h"

#include <errno.h>
#include <unistd.h>

namespace pgf {

namespace {

// Lowest byte first whatever the host order: 300 (0x12C) becomes 2C 01 00 00.
void putWord(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}

bool putString(std::string* out, const std::string& s) {
  if (s.size() > kMaxFrameString) return false;
  putWord(out, uint32_t(s.size()));
  out->append(s);
  return true;
}

// All n bytes, or false; *clean is set when the input ended before the first byte.
bool readFull(int fd, void* buffer, size_t n, bool (*stop)(), bool* clean) {
  char* p = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, p + got, n - got);
    if (r > 0) {
      got += size_t(r);
      continue;
    }
    // stop is consulted only after an interrupted read, so a signal that does not ask to stop just
    // resumes at offset got.
    if (r < 0 && errno == EINTR && !(stop && stop())) continue;
    if (clean) *clean = got == 0;
    return false;
  }
  return true;
}

bool readWord(int fd, uint32_t* v, bool (*stop)(), bool* clean) {
  unsigned char b[4];
  if (!readFull(fd, b, 4, stop, clean)) return false;
  *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

// The length is checked before the string is sized, so a corrupt prefix cannot force a large
// allocation. total carries the frame's running size across calls: a 10-byte string takes it from
// 4 to 18.
bool readString(int fd, std::string* s, size_t* total, bool (*stop)()) {
  uint32_t n = 0;
  if (!readWord(fd, &n, stop, nullptr) || n > kMaxFrameString || *total + n > kMaxFrameBytes)
    return false;
  *total += n + 4;
  s->assign(n, '\0');
  return n == 0 || readFull(fd, s->data(), n, stop, nullptr);
}

}  // namespace

// A valid encoding holds at least its two count words, so an empty result can only mean refusal.
std::string encodeRequest(const WorkerRequest& r) {
  std::string out;
  if (r.argv.size() > kMaxFrameArgs || r.variables.size() > kMaxFrameVariables) return "";
  putWord(&out, uint32_t(r.argv.size()));
  for (const std::string& a : r.argv)
    if (!putString(&out, a)) return "";
  putWord(&out, uint32_t(r.variables.size()));
  for (const auto& [name, value] : r.variables)
    if (!putString(&out, name) || !putString(&out, value)) return "";
  if (out.size() > kMaxFrameBytes) return "";
  return out;
}

FrameRead readRequest(int fd, WorkerRequest* r, bool (*stop)()) {
  r->argv.clear();
  r->variables.clear();
  uint32_t count = 0;
  bool clean = false;
  // Only here, between requests, may the input end properly; an end at any later point leaves a
  // partial frame and gives kBad.
  if (!readWord(fd, &count, stop, &clean)) return clean ? FrameRead::kEnd : FrameRead::kBad;
  if (count == 0 || count > kMaxFrameArgs) return FrameRead::kBad;
  // The count word just read.
  size_t total = 4;
  r->argv.resize(count);
  for (std::string& a : r->argv)
    if (!readString(fd, &a, &total, stop)) return FrameRead::kBad;
  if (!readWord(fd, &count, stop, nullptr) || count > kMaxFrameVariables) return FrameRead::kBad;
  r->variables.resize(count);
  for (auto& [name, value] : r->variables)
    if (!readString(fd, &name, &total, stop) || !readString(fd, &value, &total, stop))
      return FrameRead::kBad;
  return FrameRead::kOk;
}

void encodeAnswer(int exitCode, unsigned char out[4]) {
  uint32_t v = uint32_t(exitCode);
  for (int i = 0; i < 4; ++i) out[i] = (v >> (8 * i)) & 0xFF;
}

// Reverses encodeAnswer, negative codes included: -1 travels as four FF bytes.
int decodeAnswer(const unsigned char in[4]) {
  return int(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
             uint32_t(in[3]) << 24);
}

}  // namespace pgf
