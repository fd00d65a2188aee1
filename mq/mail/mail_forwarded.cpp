/*
 * Recognises a whole mail by its leading header lines, pulls out its Subject, and turns its bytes
 * into CR LF lines fit for a message part. The two header readers walk the text through lineAt,
 * which hands over one line and the start of the next, and go no further than the blank line or
 * kMessageProbeBytes. The rewriting keeps its state in a MessageLines: startMessageLines resets
 * it, feedMessageLines takes the pieces in order, and endMessageLines must follow the last piece,
 * since a final line without a line end is checked only there.
 */
#include "mq/mail/mail_forwarded.h"

#include <cstring>
#include <strings.h>

#include "mq/mail/mail_limits.h"

namespace {

constexpr size_t kMaxMailLineOctets = 998;    // RFC 5322 line limit, line end excluded
constexpr size_t kMaxFieldNameChars = 76;     // a longer "name:" is no header field
constexpr size_t kMaxSubjectBytes = 2048;     // of the Subject value that is kept
constexpr int kMinKnownFields = 2;            // different well-known fields a mail shows
constexpr size_t kMaxTypeChars = 127;         // of a declared type that is compared

// Fields nearly every mail has and few other texts start with.
const char* const kKnownFields[] = {
    "From",     "To",          "Cc",         "Subject",  "Date",      "Message-ID",
    "Received", "MIME-Version", "Return-Path", "Reply-To", "Sender", "In-Reply-To",
    "References",
};
constexpr int kKnownFieldCount = int(sizeof kKnownFields / sizeof kKnownFields[0]);

// The media type of a declared type, lower-cased, without parameters or blanks.
std::string mediaType(const char* type) {
  std::string out;
  // A null type gives an empty string, which isGenericType counts as generic; "Message/RFC822;
  // name=a" comes out as "message/rfc822".
  for (size_t i = 0; type && type[i] && i < kMaxTypeChars; ++i) {
    char c = type[i];
    if (c == ';') break;
    if (c == ' ' || c == '\t') continue;
    out += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

// One line of the header probe: [begin, end) and where the next one starts.
struct Line {
  size_t begin = 0, end = 0, next = 0;
};

// The line starting at pos; false when no line end comes before limit.
bool lineAt(const std::string& s, size_t pos, size_t limit, Line* line) {
  size_t e = pos;
  while (e < limit && s[e] != '\r' && s[e] != '\n') ++e;
  if (e >= limit) return false;
  line->begin = pos;
  line->end = e;
  // The look-ahead is bounded by s.size(), not limit, so a CR LF pair that straddles the limit is
  // still stepped over as one line end.
  line->next = e + 1 + (s[e] == '\r' && e + 1 < s.size() && s[e + 1] == '\n');
  return true;
}

bool isContinuation(const std::string& s, const Line& l) {
  return l.end > l.begin && (s[l.begin] == ' ' || s[l.begin] == '\t');
}

// The length of the field name before ":", or 0 when the line is no field.
size_t fieldNameLength(const std::string& s, const Line& l) {
  size_t i = l.begin;
  // Bytes from 0x80 up end the name whether char is signed or not: they are either negative or
  // above 127.
  while (i < l.end && i - l.begin <= kMaxFieldNameChars && s[i] > ' ' && s[i] < 127 &&
         s[i] != ':')
    ++i;
  bool field = i > l.begin && i < l.end && s[i] == ':' && i - l.begin <= kMaxFieldNameChars;
  return field ? i - l.begin : 0;
}

// Returns the index rather than yes or no, so that the caller can count different fields. The
// lengths must match first, as strncasecmp over three characters would take "Sub" for "Subject".
int knownField(const std::string& s, const Line& l, size_t nameLength) {
  for (int k = 0; k < kKnownFieldCount; ++k)
    if (std::strlen(kKnownFields[k]) == nameLength &&
        strncasecmp(s.data() + l.begin, kKnownFields[k], nameLength) == 0)
      return k;
  return -1;
}

bool holdsHeaderControl(const std::string& s, const Line& l) {
  for (size_t i = l.begin; i < l.end; ++i) {
    // Without the cast, bytes above 0x7F would be negative where char is signed and would count as
    // controls.
    unsigned char c = (unsigned char)s[i];
    if ((c < 32 && c != '\t') || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool isMessageType(const char* contentType) { return mediaType(contentType) == "message/rfc822"; }

bool isGenericType(const char* contentType) {
  static const char* const kGeneric[] = {
      "application/octet-stream", "binary/octet-stream", "application/force-download",
      "application/x-download", "application/download", "application/unknown",
  };
  std::string type = mediaType(contentType);
  if (type.empty()) return true;
  for (const char* g : kGeneric)
    if (type == g) return true;
  return false;
}

bool startsWithMessageHeader(const std::string& bytes) {
  size_t limit = bytes.size() < kMessageProbeBytes ? bytes.size() : kMessageProbeBytes;
  bool seen[kKnownFieldCount] = {};
  int known = 0;
  Line line;
  for (size_t pos = 0; lineAt(bytes, pos, limit, &line); pos = line.next) {
    // The blank line decides: "From: a", "To: b" and a blank line give known 2 and true, while two
    // Received lines count once and give false. Bytes that run out, or reach limit, before a blank
    // line end in the false below.
    if (line.end == line.begin) return pos > 0 && known >= kMinKnownFields;
    if (line.end - line.begin > kMaxMailLineOctets || holdsHeaderControl(bytes, line))
      return false;
    if (isContinuation(bytes, line)) {
      if (pos == 0) return false;
      continue;
    }
    size_t name = fieldNameLength(bytes, line);
    if (!name) return false;
    int k = knownField(bytes, line, name);
    if (k >= 0 && !seen[k]) {
      seen[k] = true;
      ++known;
    }
  }
  return false;
}

std::string messageSubjectBytes(const std::string& bytes) {
  size_t limit = bytes.size() < kMessageProbeBytes ? bytes.size() : kMessageProbeBytes;
  static const char kSubject[] = "Subject";
  std::string value;
  bool inSubject = false;
  Line line;
  for (size_t pos = 0; lineAt(bytes, pos, limit, &line) && line.end > line.begin;
       pos = line.next) {
    if (isContinuation(bytes, line)) {
      // The continuation keeps its leading blank, so "Subject: a" followed by " b" yields "a b"
      // once the ends are trimmed.
      if (inSubject) value.append(bytes, line.begin, line.end - line.begin);
      continue;
    }
    if (inSubject) break;
    size_t name = fieldNameLength(bytes, line);
    if (name == sizeof kSubject - 1 &&
        strncasecmp(bytes.data() + line.begin, kSubject, name) == 0) {
      inSubject = true;
      value.assign(bytes, line.begin + name + 1, line.end - line.begin - name - 1);
    }
    if (value.size() > kMaxSubjectBytes) break;
  }
  // Continuation lines bypass the size check inside the loop, so the cut is still needed here.
  if (value.size() > kMaxSubjectBytes) value.resize(kMaxSubjectBytes);
  size_t b = value.find_first_not_of(" \t"), e = value.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
}

void startMessageLines(MessageLines* lines, const char* boundary) {
  *lines = MessageLines();
  // A null or empty boundary leaves just "--", which lineCanTravel treats as no delimiter to
  // compare with.
  lines->delimiter = std::string("--") + (boundary ? boundary : "");
}

namespace {

// The line just ended (or the last one): too long, or a boundary delimiter?
bool lineCanTravel(const MessageLines* lines) {
  if (lines->lineLength > kMaxMailLineOctets) return false;
  // lineStart never grows past delimiter.size(), so equality is a prefix test: with boundary
  // "abc", both "--abc--" and "--abcd" are refused.
  return lines->delimiter.size() <= 2 || lines->lineStart != lines->delimiter;
}

}  // namespace

bool feedMessageLines(MessageLines* lines, const char* piece, size_t length, std::string* out) {
  for (size_t i = 0; i < length && lines->valid; ++i) {
    char c = piece[i];
    // A CR ending one piece and an LF opening the next still make one line end. The flag lasts for
    // a single byte, so in CR LF LF the second LF ends another, empty line.
    bool skip = lines->skipLf && c == '\n';
    lines->skipLf = false;
    if (skip) continue;
    if (c == '\r' || c == '\n') {
      // The line has to be judged before its length and start are cleared below. An overlong line
      // is therefore noticed only at its end: 998 octets pass, 999 do not.
      lines->valid = lineCanTravel(lines);
      lines->skipLf = c == '\r';
      lines->lineLength = 0;
      lines->lineStart.clear();
      if (out) *out += "\r\n";
      continue;
    }
    // The loop stops only after this byte has been handled, so out may already hold part of the
    // piece when false is returned.
    if (c == '\0') lines->valid = false;
    lines->eightBit |= (unsigned char)c >= 0x80;
    if (lines->lineStart.size() < lines->delimiter.size()) lines->lineStart += c;
    ++lines->lineLength;
    if (out) *out += c;
  }
  return lines->valid;
}

bool endMessageLines(MessageLines* lines) {
  // After bytes that ended in a line end, the length is 0 and lineStart is empty, so this check
  // passes. No line end is added to an unfinished last line.
  lines->valid = lines->valid && lineCanTravel(lines);
  return lines->valid;
}
