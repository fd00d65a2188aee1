// Composes every demo message into <out>/<name>.eml and writes what it must hold into
// <out>/<name>.json, for a Python check with the email package. Run in a folder that
// holds "charset/"; TMP names where the scratch folder goes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/scratch.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_compose.h"
#include "tests/mail/demo_pages.h"
#include "tests/mail/fixture_source.h"

namespace {

std::string json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += char(c);
    else if (c < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += char(c);
  }
  return out + "\"";
}

// Two lowercase digits per byte, high half first, so 0x0A gives "0a". The unsigned loop variable
// keeps c >> 4 within 0 to 15, a valid index into kHex.
std::string hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += kHex[c >> 4], out += kHex[c & 15];
  return out;
}

// Builds the JSON object for one case. Attachment bytes go out as hex because they may hold any
// value, and a JSON string could not carry them as they are.
std::string expectations(const DemoCase& c, bool composed) {
  std::string out = "{\"name\": " + json(c.name) + ", \"composed\": " +
                    (composed ? "true" : "false") + ", \"subject\": " + json(c.subject) +
                    ", \"from\": " + json(c.from) + ", \"date\": " + json(c.date) +
                    ", \"text\": " + json(c.textBody) + ", \"html\": " + json(c.htmlContains) +
                    ", \"html_charset\": " + json(c.htmlCharset) +
                    ", \"multipart\": " + (c.multipart ? "true" : "false") +
                    ", \"attachments\": [";
  for (size_t i = 0; i < c.attachments.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"name\": " + json(c.attachments[i].name) +
           ", \"hex\": " + json(hex(c.attachments[i].bytes)) + "}";
  out += "], \"messages\": [";
  for (size_t i = 0; i < c.messages.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"name\": " + json(c.messages[i].name) +
           ", \"subject\": " + json(c.messages[i].subject) +
           ", \"from\": " + json(c.messages[i].from) + "}";
  return out + "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: mail_demo_driver OUTDIR\n", stderr);
    return 2;
  }
  ScratchScope scratch("MQMAILD");
  if (!scratch.ok) return 1;
  std::string out = argv[1];
  // One table file stands for the whole set. Without it, cases with needsTables are skipped: they
  // write no files and do not count as failures.
  bool tables = std::ifstream("charset/iso2022jp.ctb").good();
  int failures = 0;
  for (const std::string& name : demoCaseNames()) {
    // A fresh source for each case, so patterns and answers set by one case cannot reach the next.
    FixtureSource source;
    DemoCase c = loadDemoCase(name, &source);
    if (c.needsTables && !tables) continue;
    // The hit lists belong to this loop and are freed once composeMail has returned.
    HitList* date = source.labelHits(kSlotDate);
    HitList* from = source.labelHits(kSlotFrom);
    HitList* subject = source.labelHits(kSlotSubject);
    FileID mail = composeMail(&source, date, from, subject, kDemoId1, kDemoId2);
    freeHitList(date);
    freeHitList(from);
    freeHitList(subject);
    size_t length = 0;
    char* bytes = mail ? readScratchFile(mail, &length) : nullptr;
    if (bytes) std::ofstream(out + "/" + name + ".eml", std::ios::binary).write(bytes, length);
    std::free(bytes);
    deleteScratchFile(mail);
    // Written even when composing failed, with "composed" false, so the reader of the folder still
    // sees the case.
    std::ofstream(out + "/" + name + ".json") << expectations(c, mail != kNoFile);
    if (!mail) ++failures;
  }
  return failures ? 1 : 0;
}
