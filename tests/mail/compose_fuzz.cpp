// libFuzzer target: the input is a message page (UTF-8 HTML); its header block, dates,
// body and attachment links are composed into a mail. No crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/scratch.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_compose.h"
#include "mq/mail/web_date.h"
#include "tests/mail/fixture_source.h"

// Runs once before the inputs. The fixed time zone keeps date results the same on each machine,
// and the scratch directory must be open before composeMail writes its file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  return ScratchDir::open("MQMAILF") ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string page(reinterpret_cast<const char*>(data), size);
  FixtureSource source;
  setDefaultPatterns(&source);
  source.setPattern(kSlotAttach, u"\\.[A-Za-z0-9]+$");
  // The size picks the charset: 5 bytes are loaded as declared UTF-8, 4 bytes with no charset
  // named.
  if (!source.load("http://mail.test/read?id=1", page, size % 2 ? "UTF-8" : nullptr)) return 0;
  source.html("http://mail.test/a", "<a href=\"b\">Download</a><frame src=\"c\">");
  source.answer("http://mail.test/c", {"bytes", "application/octet-stream", ""});
  // A link to "html" gets the input itself again, so fuzzed bytes also pass through the path for
  // fetched pages.
  source.answer("http://mail.test/html", {page, "text/html", "UTF-8"});
  const HtmlDocument* doc = source.page();
  // Runs the date parser over all text nodes, not just those beside a date label.
  for (int32_t i = 0; i < doc->nodeCount; ++i) {
    if (doc->nodes[i].tag != kTagString) continue;
    const WChar* text = poolText(doc, doc->nodes[i].data);
    struct tm t{};
    int zone = 0;
    if (text) parseWebDate(text, wlen(text), &t, &zone, 1781524800);
  }
  HitList* date = source.labelHits(kSlotDate);
  HitList* from = source.labelHits(kSlotFrom);
  HitList* subject = source.labelHits(kSlotSubject);
  FileID mail = composeMail(&source, date, from, subject, 1, 2, 1781524800);
  freeHitList(date);
  freeHitList(from);
  freeHitList(subject);
  // Removes the scratch file, or files would pile up over many runs.
  deleteScratchFile(mail);
  return 0;
}
