/*
 * Builds one mail in a scratch file: openMailWriter comes first, then the charset and the writers,
 * and finishMailWriter hands the file over. The failed flag is sticky, so after one failed write
 * the writers refuse until resetMailWriter, and a caller may rely on the final id alone. A charset
 * or boundary set late does not change what is already written.
 */
#include "mq/mail/mail_writer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/random.h"
#include "mq/text/charset_convert.h"
#include "mq/text/text_encode.h"

namespace {

void formatBoundary(MailWriter* w, uint32_t a, uint32_t b) {
  std::snprintf(w->boundary, sizeof w->boundary, "--------------------%08x%08X", a, b);
}

bool fail(MailWriter* w) {
  w->failed = true;
  return false;
}

bool ready(MailWriter* w) { return !w->failed && w->mail.file; }

}  // namespace

bool openMailWriter(MailWriter* w, CharsetCache* converter) {
  w->converter = converter;
  w->charset[0] = 0;
  w->failed = false;
  w->encodingValueAt = -1;
  formatBoundary(w, random32(), random32());
  return w->mail.create();
}

void setBoundaryFromId(MailWriter* w, uint32_t word1, uint32_t word2) {
  formatBoundary(w, word1, word2);
}

void setMailCharset(MailWriter* w, const char* name) {
  w->charset[0] = 0;
  if (name && std::strlen(name) <= kMaxMailCharsetChars) std::strcpy(w->charset, name);
}

bool charsetIsEightBit(const char* name) {
  return name && (strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "ISO-8859-1") == 0);
}

bool writeRaw(MailWriter* w, const void* bytes, size_t length) {
  if (!ready(w)) return false;
  if (length && !w->mail.write(bytes, length)) return fail(w);
  return true;
}

bool writeLiteral(MailWriter* w, const char* text) {
  return writeRaw(w, text, std::strlen(text));
}

// With no charset only the low byte of a unit survives: 0x00E9 gives the byte E9, 0x3042 gives 42.
std::string encodeForMail(MailWriter* w, const WChar* text, size_t length) {
  std::string bytes;
  if (!w->charset[0]) {
    bytes.reserve(length);
    for (size_t i = 0; i < length; ++i) bytes += char(text[i] & 0xFF);
  } else {
    encodeUnits(w->converter, w->charset, text, length, &bytes);
  }
  return bytes;
}

bool writeText(MailWriter* w, const WChar* text, size_t length) {
  if (!ready(w)) return false;
  if (!length) return true;
  std::string bytes = encodeForMail(w, text, length);
  return writeRaw(w, bytes.data(), bytes.size());
}

bool writeWord(MailWriter* w, const WChar* text, size_t length) {
  if (!ready(w)) return false;
  if (!length) return true;
  if (w->charset[0] && writeEncodedWord(w->converter, w->charset, w->mail.file, text, length))
    return true;
  // A stream error is a real failure; without one the charset could not be used, and the text goes
  // out as ASCII with "?".
  if (std::ferror(w->mail.file)) return fail(w);
  std::string bytes;
  for (size_t i = 0; i < length; ++i) bytes += text[i] < 0x80 ? char(text[i]) : '?';
  return writeRaw(w, bytes.data(), bytes.size());
}

bool declareEightBit(MailWriter* w) {
  if (!ready(w)) return false;
  if (w->encodingValueAt < 0) return true;
  static const char kEightBit[] = "8bit";  // as long as "7bit", so nothing moves
  bool ok = w->mail.seek(w->encodingValueAt) && w->mail.write(kEightBit, sizeof kEightBit - 1);
  // seekEnd comes first so that it runs even after a failed patch; later writes must append, not
  // overwrite the header.
  ok = w->mail.seekEnd() && ok;
  return ok || fail(w);
}

// Boundary, charset and converter stay as set; encodingValueAt is cleared because it pointed into
// the deleted file.
bool resetMailWriter(MailWriter* w) {
  w->mail.closeAndDelete();
  w->failed = false;
  w->encodingValueAt = -1;
  return w->mail.create();
}

FileID finishMailWriter(MailWriter* w) {
  if (w->failed || !w->mail.file) {
    w->mail.closeAndDelete();
    return kNoFile;
  }
  // Buffered bytes may fail only now, so success is not known before the flush.
  bool flushed = std::fflush(w->mail.file) == 0 && !std::ferror(w->mail.file);
  if (!flushed) {
    w->mail.closeAndDelete();
    return kNoFile;
  }
  FileID id = w->mail.id;
  w->mail.close();
  // Without its id the destructor's closeAndDelete cannot delete the file now owned by the caller.
  w->mail.id = kNoFile;
  return id;
}

bool hasEightBitBytes(const std::string& bytes) {
  // Read as unsigned: where char is signed, no byte would reach 0x80.
  for (unsigned char c : bytes)
    if (c >= 0x80) return true;
  return false;
}

std::string quotedPrintable(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t column = 0;
  auto put = [&](const char* piece, size_t n) {
    // A piece is moved whole to the next line, so an "=E9" is never split by a soft break.
    if (column + n > size_t(kQuotedPrintableLine) - 1) {  // room for the soft break "="
      out += "=\r\n";
      column = 0;
    }
    out.append(piece, n);
    column += n;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      out += "\r\n";
      column = 0;
      continue;
    }
    // A blank at a line's end is written as "=20" or "=09", since mail transport may strip
    // trailing white space.
    bool lineEnds = i + 1 == bytes.size() || bytes[i + 1] == '\r' || bytes[i + 1] == '\n';
    bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
    if (plain) {
      char one = char(c);
      put(&one, 1);
    } else {
      char three[3] = {'=', kHex[c >> 4], kHex[c & 15]};
      put(three, 3);
    }
  }
  return out;
}
