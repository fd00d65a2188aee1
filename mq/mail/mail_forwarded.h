// Forwarded mails among the attachments: telling a downloaded file that is a whole mail
// (message/rfc822) from any other file, and the bytes such a part carries. A message
// part may only be 7bit, 8bit or binary, so it goes into the mail as it is, not Base64.
#pragma once
#include <string>

// Whether a download's declared type is message/rfc822 (case and parameters aside).
bool isMessageType(const char* contentType);
// Whether a declared type says nothing about the file: none, or a plain download type
// such as application/octet-stream. Only such files are looked into.
bool isGenericType(const char* contentType);
// Whether the bytes (the first kMessageProbeBytes of a file are enough) start with a
// mail's header block: the first line is a header field,
// every line up to a blank one (which must come within a bounded prefix) is a field or
// its continuation, and at least two different well-known mail fields (From, To,
// Subject, Date, Message-ID, Received, MIME-Version...) are among them, so that a text
// that merely starts "Note: ..." is no mail.
bool startsWithMessageHeader(const std::string& bytes);
// The unfolded value of the header block's first Subject field, outer blanks dropped;
// empty without one. Bounded in length; control characters are left for the caller.
std::string messageSubjectBytes(const std::string& bytes);
// A forwarded mail's bytes on their way into a message part, fed in pieces: every line
// end (CR LF, lone LF, lone CR) becomes CR LF, as an 8bit part carries them. The bytes
// cannot travel so (valid turns false) with a NUL byte, a line longer than 998 octets,
// or a line that starts like the mail's own boundary delimiter; eightBit tells whether
// a byte above 0x7F is among them.
struct MessageLines {
  std::string delimiter;      // "--" and the mail's boundary
  std::string lineStart;      // the current line's first delimiter.size() bytes
  size_t lineLength = 0;
  bool skipLf = false;        // the piece before ended in CR
  bool valid = true;
  bool eightBit = false;
};
void startMessageLines(MessageLines* lines, const char* boundary);
// Appends the piece's CR LF form to out (null: only checks); false once invalid.
bool feedMessageLines(MessageLines* lines, const char* piece, size_t length, std::string* out);
// Checks the last line; false when the bytes as a whole cannot travel as a part.
bool endMessageLines(MessageLines* lines);
