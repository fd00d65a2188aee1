#include "mq/mail/mail_raw.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mq/html/html_queries.h"
#include "mq/mail/mail_source.h"
#include "pgf/fetch_result.h"

namespace {

// RFC 5322 field names are printable ASCII other than ":"; lines stay under 998.
constexpr size_t kMaxFieldNameChars = 997;

bool startsWithField(const char* m, size_t length) {
  size_t i = 0;
  while (i < length && i < kMaxFieldNameChars && m[i] > ' ' && m[i] < 127 && m[i] != ':') ++i;
  return i > 0 && i < length && m[i] == ':';
}

// Where the header ends: the offset of the empty line's first byte, or length when the
// message is all header.
size_t headerEnd(const char* m, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    bool lineStart = i == 0 || m[i - 1] == '\n' || (m[i - 1] == '\r' && m[i] != '\n');
    if (lineStart && (m[i] == '\n' || m[i] == '\r')) return i;
  }
  return length;
}

// Appends bytes with every line end (CR LF, bare LF, bare CR) made CR LF.
void appendCrLf(std::string* out, const char* m, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (m[i] == '\r') {
      if (i + 1 < length && m[i + 1] == '\n') ++i;
      *out += "\r\n";
    } else if (m[i] == '\n') {
      *out += "\r\n";
    } else {
      *out += m[i];
    }
  }
}

// The body of a non-HTML answer; false when it cannot be read.
bool answerBody(FileID result, std::string* body) {
  FILE* f = openScratchFile(result, "rb");
  if (!f) return false;
  bool ok = resultBodyText(f, body);
  std::fclose(f);
  return ok;
}

}  // namespace

FileID writeRawMail(const char* message, size_t length, const char* version) {
  if (!message || !startsWithField(message, length)) return kNoFile;
  size_t end = headerEnd(message, length);
  std::string mail;
  mail.reserve(length + length / 32 + 64);
  appendCrLf(&mail, message, end);
  if (mail.size() < 2 || mail.compare(mail.size() - 2, 2, "\r\n") != 0) mail += "\r\n";
  mail += "X-Build-By: ";
  mail += version ? version : "";
  mail += "\r\n";
  if (end < length) {
    appendCrLf(&mail, message + end, length - end);
  } else {
    mail += "\r\n";
  }
  ScratchFile file;
  if (!file.create()) return kNoFile;
  if (!file.write(mail.data(), mail.size()) || std::fflush(file.file) != 0) {
    file.closeAndDelete();
    return kNoFile;
  }
  FileID id = file.id;
  file.close();
  return id;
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
  std::string body;
  bool readable = !answer.html && answerBody(answer.result, &body);
  s->forget(answer.result);
  return readable ? writeRawMail(body.data(), body.size(), s->versionText()) : kNoFile;
}
