// MailWriter: the scratch file one composed mail is written into, with its multipart
// boundary and the MIME charset every non-ASCII text is written in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/mail/mail_limits.h"

struct CharsetCache;

struct MailWriter {
  char boundary[kMaxBoundaryChars + 1] = {};
  char charset[kMaxMailCharsetChars + 1] = {};  // empty: low bytes of the units
  ScratchFile mail;
  CharsetCache* converter = nullptr;            // the session's, not owned
  bool failed = false;                          // a write went wrong since the last reset
  // Where the value of the mail's own "Content-Transfer-Encoding: 7bit" stands, so that
  // an 8bit part written later can make it "8bit"; -1 when there is none to change.
  long encodingValueAt = -1;

  MailWriter() = default;
  MailWriter(const MailWriter&) = delete;
  MailWriter& operator=(const MailWriter&) = delete;
  ~MailWriter() { mail.closeAndDelete(); }
};

// Creates the mail file and a random boundary; false (no file) when creation fails.
bool openMailWriter(MailWriter* w, CharsetCache* converter);
// "--------------------%08x%08X": twenty hyphens, word 1 lower-case, word 2 upper-case.
void setBoundaryFromId(MailWriter* w, uint32_t word1, uint32_t word2);
// The mail charset; a name longer than the limit (or null) leaves it empty.
void setMailCharset(MailWriter* w, const char* name);
// Whether the charset is one of the eight-bit ones whose text parts go quoted-printable.
bool charsetIsEightBit(const char* name);

// Every writer returns false once any write has failed.
bool writeLiteral(MailWriter* w, const char* text);
bool writeRaw(MailWriter* w, const void* bytes, size_t length);
// A 16-bit text in the mail charset.
bool writeText(MailWriter* w, const WChar* text, size_t length);
// The bytes of a 16-bit text in the mail charset (no file involved).
std::string encodeForMail(MailWriter* w, const WChar* text, size_t length);
// One MIME encoded word of the text in the mail charset; without a usable charset the
// text's low bytes, non-ASCII ones as "?".
bool writeWord(MailWriter* w, const WChar* text, size_t length);

// Marks the mail as holding 8-bit bytes: its "7bit" at encodingValueAt becomes "8bit"
// (true, changing nothing, without one).
bool declareEightBit(MailWriter* w);

// Deletes the mail file and starts a new empty one.
bool resetMailWriter(MailWriter* w);
// Closes the file and hands over its id (0 when a write failed: the file is deleted).
FileID finishMailWriter(MailWriter* w);

// Quoted-printable of bytes with CR LF line ends (lone LF or CR taken as a line end),
// lines at most kQuotedPrintableLine characters long.
std::string quotedPrintable(const std::string& bytes);
bool hasEightBitBytes(const std::string& bytes);
