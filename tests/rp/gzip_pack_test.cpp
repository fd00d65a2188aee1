/*
 * Runs rp::packGzip from one file descriptor to another and checks the gzip output: a fixed
 * ten-byte header, a raw deflate stream, then CRC-32 and input length. The stream is unpacked with
 * zlib and compared with the input, from empty to 300000 bytes. Descriptors that cannot be read or
 * written must make it return false.
 */
#include "rp/gzip_pack.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <random>

#include "tests/rp/rp_test_dir.h"

namespace {

using GzipPackTest = RpTestDir;

// Goes from the highest byte down: 01 02 00 00 gives 0x0201, or 513.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + i]);
  return v;
}

// Inflates the raw stream between the ten header bytes and the eight trailer bytes.
bool inflateRaw(const std::string& gz, std::string& out) {
  z_stream z = {};
  // Negative window bits make zlib expect raw deflate data without a header.
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data() + 10));
  // 18 is header plus trailer; a shorter input would wrap around, so the caller checks the size
  // first.
  z.avail_in = uInt(gz.size() - 18);
  char buf[4096];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  // The stream must end exactly where the trailer begins.
  bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

std::string sample(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  // Stretches of 700 bytes alternate between repeating text and random bytes, so both compressible
  // and incompressible data occur.
  for (size_t i = 0; i < n; ++i) s[i] = (i / 700) % 2 ? char(gen()) : "mail log line "[i % 14];
  return s;
}

TEST_F(GzipPackTest, FramingAndRoundTrip) {
  for (size_t n : {size_t(0), size_t(512), size_t(1536), size_t(70001), size_t(300000)}) {
    std::string input = sample(n, unsigned(n));
    int in = ::open(write("in", input).c_str(), O_RDONLY);
    int out = ::open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    EXPECT_TRUE(rp::packGzip(in, out)) << n;
    ::close(in);
    ::close(out);
    std::string gz = read(path("out"));
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz.substr(0, 10), std::string("\x1f\x8b\x08\0\0\0\0\0\0\x0b", 10));
    std::string back;
    EXPECT_TRUE(inflateRaw(gz, back)) << n;
    EXPECT_EQ(back, input) << n;
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(input.data()), uInt(n)));
    EXPECT_EQ(le32(gz, gz.size() - 8), crc) << n;
    EXPECT_EQ(le32(gz, gz.size() - 4), uint32_t(n)) << n;
  }
}

TEST_F(GzipPackTest, ReadOrWriteErrorFails) {
  int in = ::open(write("in", sample(5000, 1)).c_str(), O_RDONLY);
  int wrongWay = ::open(path("in").c_str(), O_RDONLY);
  EXPECT_FALSE(rp::packGzip(in, wrongWay));  // cannot write
  int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    // The call before may have consumed input; rewinding gives this one data to write to
    // /dev/full, where writes fail with ENOSPC.
    ASSERT_EQ(lseek(in, 0, SEEK_SET), 0);
    EXPECT_FALSE(rp::packGzip(in, full));
    ::close(full);
  }
  int out = ::open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_FALSE(rp::packGzip(out, out));  // cannot read
  ::close(in);
  ::close(wrongWay);
  ::close(out);
}

}  // namespace
