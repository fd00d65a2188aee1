// Fixed sizes, limits and console texts of the report packer, kept in one place.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rp {

// Every read and write goes through buffers of one tar block.
constexpr size_t kBlockSize = 512;
// Blocks reach the files through one fixed buffer per open file, so that a 2 GB input
// costs thousands of system calls rather than millions.
constexpr size_t kFileBufferSize = 64 * 1024;

// Tar header fields: offsets and lengths within the header block.
constexpr size_t kNameOffset = 0, kNameLength = 100;
constexpr size_t kModeOffset = 100;
constexpr size_t kUidOffset = 108;
constexpr size_t kGidOffset = 116;
constexpr size_t kSizeOffset = 124;
constexpr size_t kMtimeOffset = 136;
constexpr size_t kChecksumOffset = 148, kChecksumLength = 8;
constexpr size_t kTypeOffset = 156;
constexpr size_t kMagicOffset = 257;
constexpr size_t kVersionOffset = 263;
constexpr size_t kUserNameOffset = 265;
constexpr size_t kNumberDigits = 11;    // size and mtime: eleven octal digits, a blank
constexpr size_t kChecksumDigits = 6;   // six octal digits, a blank, a NUL
// Size and mtime hold eleven octal digits: larger files cannot be described.
constexpr uint64_t kMaxOctal11 = (uint64_t(1) << 33) - 1;
constexpr uint64_t kMaxEntrySize = kMaxOctal11;

// gzip framing: deflate, no flags, mtime 0, no extra flags, operating system 11.
constexpr unsigned char kGzipHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr int kDeflateLevel = 9;
constexpr int kDeflateWindowBits = -15;  // negative: raw stream, framed by hand
constexpr int kDeflateMemLevel = 8;

// The temporary directory value may be at most this long.
constexpr size_t kMaxTmpLength = 240;
// Scratch names are drawn at random; give up after this many taken names.
constexpr int kScratchNameTries = 64;
constexpr uint32_t kScratchNameMask = 0xFFFFFF;  // 24-bit random part

constexpr const char* kOutOption = "--out=";
constexpr const char* kNameOption = "--name=";

constexpr int kVersion[4] = {1, 0, 0, 1102};
constexpr const char* kBannerFormat = "velk Feedback Reporting Tool (%d.%d.%d.%d)\r\n";
constexpr const char* kUsage =
    "Usage: rp --out=ARCHIVE.tar.gz [--name=NAME] FILE [[--name=NAME] FILE ...]\n"
    "Packs the files into one gzip-compressed tar archive; --name gives the name the\n"
    "next file has inside it. The scratch file goes to $TMP (or TEMP, TMPDIR, /tmp).\n"
    "Exit status 0 when the archive was written, 1 otherwise.\n";
constexpr const char* kMsgTmpNotSet = "rp: 'TMP' environment variant not set";
constexpr const char* kMsgTmpInvalid = "rp: Invalid 'TMP' value";
constexpr const char* kMsgNoDestination = "rp: Unknown destination";
constexpr const char* kMsgIoError = "rp: File I/O error";
constexpr const char* kMsgCannotCreate = "rp: Cannot create destination";

}  // namespace rp
