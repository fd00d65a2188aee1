#include "mq/mail/mail_raw.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mq/html/html_queries.h"
#include "mq/mail/mail_limits.h"
#include "mq/mail/mail_result_body.h"
#include "mq/mail/mail_source.h"

namespace {

// RFC 5322 field names are printable ASCII other than ":"; lines stay under 998.
constexpr size_t kMaxFieldNameChars = 997;

bool startsWithField(const char* m, size_t length) {
  size_t i = 0;
  while (i < length && i < kMaxFieldNameChars && m[i] > ' ' && m[i] < 127 && m[i] != ':') ++i;
  return i > 0 && i < length && m[i] == ':';
}

// The mail's bytes on their way out: every line end (CR LF, bare LF, bare CR) made
// CR LF, and the X-Build-By field put before the header's empty line, piece by piece.
struct RawLines {
  const char* version = "";
  bool atLineStart = true;
  bool skipLf = false;        // the byte before was a CR
  bool headerDone = false;    // the field is written
};

void buildField(RawLines* r, std::string* out) {
  *out += "X-Build-By: ";
  *out += r->version;
  *out += "\r\n";
  r->headerDone = true;
}

void feedRawLines(RawLines* r, const char* m, size_t length, std::string* out) {
  for (size_t i = 0; i < length; ++i) {
    char c = m[i];
    bool skip = r->skipLf && c == '\n';
    r->skipLf = false;
    if (skip) continue;
    bool lineEnd = c == '\r' || c == '\n';
    if (lineEnd && r->atLineStart && !r->headerDone) buildField(r, out);
    if (lineEnd) {
      *out += "\r\n";
      r->skipLf = c == '\r';
    } else {
      *out += c;
    }
    r->atLineStart = lineEnd;
  }
}

// A message that is all header gets the field, then its empty line.
void endRawLines(RawLines* r, std::string* out) {
  if (r->headerDone) return;
  if (!r->atLineStart) *out += "\r\n";
  buildField(r, out);
  *out += "\r\n";
}

bool writeOut(ScratchFile* file, std::string* out) {
  bool ok = out->empty() || file->write(out->data(), out->size());
  out->clear();
  return ok;
}

// The mail file of the message's bytes as read piece by piece by next (which gives
// false on a read failure and a count of 0 at the end); kNoFile on any failure.
template <typename Next>
FileID streamRawMail(const char* version, Next next) {
  ScratchFile file;
  if (!file.create()) return kNoFile;
  RawLines lines;
  lines.version = version ? version : "";
  std::string out;
  const char* piece = nullptr;
  size_t got = 0;
  bool ok = true;
  while (ok && (ok = next(&piece, &got)) && got) {
    feedRawLines(&lines, piece, got, &out);
    ok = writeOut(&file, &out);
  }
  endRawLines(&lines, &out);
  ok = ok && writeOut(&file, &out) && std::fflush(file.file) == 0;
  if (!ok) {
    file.closeAndDelete();
    return kNoFile;
  }
  FileID id = file.id;
  file.close();
  return id;
}

}  // namespace

FileID writeRawMail(const char* message, size_t length, const char* version) {
  if (!message || !startsWithField(message, length)) return kNoFile;
  bool given = false;
  return streamRawMail(version, [&](const char** piece, size_t* got) {
    *piece = message;
    *got = given ? 0 : length;
    given = true;
    return true;
  });
}

FileID rawMessageMail(MailSource* s, const Regex* pattern) {
  const HtmlDocument* page = s->page();
  if (!pattern || !page || page->nodeCount == 0) return kNoFile;
  OwnedHits links(findLinksByText(page, pattern, 0, page->nodeCount - 1));
  if (!links || !s->openChild()) return kNoFile;
  MailAnswer answer;
  bool got = s->followIntoChild(links[0].node, false, &answer);
  s->closeChild();
  if (!got) return kNoFile;
  FileID mail = kNoFile;
  {
    ResultBody body;  // closed before its file is forgotten
    std::string head, piece(kRawMessagePieceBytes, '\0');
    bool readable = !answer.html && openResultBody(answer.result, &body) &&
                    resultBodyPrefix(&body, kMaxFieldNameChars + 1, &head);
    if (readable && startsWithField(head.data(), head.size())) {
      mail = streamRawMail(s->versionText(), [&](const char** out, size_t* n) {
        *out = piece.data();
        return readResultPiece(&body, piece.data(), piece.size(), n);
      });
    }
  }
  s->forget(answer.result);
  return mail;
}
