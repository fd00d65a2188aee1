/*
 * Finds the attachment links around a message body on a web page, downloads what they lead to and
 * writes it as a base64 part of a mail message. The searches look before and after the body's node
 * range first to last, attachmentName turns a hit into a file name, and addAttachment fetches and
 * writes the content behind one link. The download runs in a child page that addAttachment opens
 * and closes. A null hit list and an empty one both mean nothing was found, and OwnedHits treats
 * them alike.
 */
#include "mq/agent/mail_attachments.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/base64.h"
#include "mq/agent/mail_limits.h"
#include "mq/agent/mail_hits.h"
#include "mq/agent/mail_source.h"
#include "mq/agent/mail_writer.h"
#include "mq/html/html_queries.h"
#include "pgf/fetch_result.h"

namespace {


int32_t lastNode(const HtmlDocument* doc) { return doc->nodeCount - 1; }

HitList* linksByText(MailSource* s, const HtmlDocument* doc, DictionarySlot slot, int32_t a,
                     int32_t b) {
  const Regex* p = s->pattern(slot);
  return p ? findLinksByText(doc, p, a, b) : nullptr;
}

HitList* linksNearFiltered(MailSource* s, const HtmlDocument* doc, int32_t a, int32_t b,
                           DictionarySlot filter) {
  const Regex* attach = s->pattern(kSlotAttach);
  const Regex* keep = s->pattern(filter);
  // Both patterns are checked before the search, so no hit list exists yet that would have to be
  // freed.
  if (!attach || !keep) return nullptr;
  HitList* near = findLinksNearText(doc, attach, a, b);
  return near ? filterLinksByText(doc, near, keep) : nullptr;
}

// The first non-blank text inside the link that starts at node a.
const WChar* linkText(const HtmlDocument* doc, int32_t a) {
  // Text nodes holding just blanks are passed over; the closing "a" ends the search, so a link
  // without text gives null.
  for (int32_t i = a + 1; i < doc->nodeCount && doc->nodes[i].tag != kTagEndA; ++i) {
    if (doc->nodes[i].tag != kTagString) continue;
    const WChar* t = poolText(doc, doc->nodes[i].data);
    if (t && wskipBlanks(t, 0) >= 0) return t;
  }
  return nullptr;
}

// The answer's body bytes; false when the result cannot be read. An empty body is an
// empty attachment.
bool readAnswerBody(FileID result, std::string* body) {
  FILE* f = openScratchFile(result, "rb");
  if (!f) return false;
  FetchResultHeader header;
  bool ok = readResultHeader(f, &header);
  // With no body, ok stays true and *body is left untouched, so the caller must pass in an empty
  // string.
  if (ok && header.length(kSectionBody) > 0) {
    size_t length = 0;
    char* bytes = resultBody(f, &length);
    ok = bytes != nullptr;
    if (ok) body->assign(bytes, length);
    std::free(bytes);
  }
  std::fclose(f);
  return ok;
}

// The first frame of the child page whose answer is not HTML.
bool firstFrameContent(MailSource* s, const HtmlDocument* page, MailAnswer* out) {
  int tried = 0;
  for (int32_t i = 0; i < page->nodeCount && tried < kMaxFramesTried; ++i) {
    if (page->nodes[i].tag != kTagFrame) continue;
    const WChar* src = attributeValueAt(page, i, kAttrSrc);
    if (!src || !*src) continue;
    ++tried;
    MailAnswer a;
    if (!s->fetchChildFrame(src, &a)) continue;
    if (!a.html) { *out = a; return true; }
    // An HTML answer is of no use here, so its result is dropped before the next frame is tried;
    // an accepted one passes to the caller.
    s->forget(a.result);
  }
  return false;
}

// Follows HTML answers (download links, download buttons, frames) until content arrives.
bool obtainContent(MailSource* s, int32_t linkNode, MailAnswer* content) {
  MailAnswer a;
  if (!s->followIntoChild(linkNode, false, &a)) return false;
  // A pass either returns or replaces a with the next answer. For example, a link to an HTML page
  // whose download button yields the file loads one page, and the second pass returns the file.
  for (int step = 0; step < kMaxAttachmentSteps; ++step) {
    if (!a.html) { *content = a; return true; }
    const HtmlDocument* page = s->loadIntoChild(a);
    if (!page || page->nodeCount == 0) return false;
    OwnedHits links(linksByText(s, page, kSlotDownload, 0, lastNode(page)));
    if (links) {
      if (!s->followIntoChild(links[0].node, true, &a)) return false;
      continue;
    }
    const Regex* download = s->pattern(kSlotDownload);
    HitList* inputs = findInputs(page, 0, lastNode(page), kInputButton | kInputSubmit);
    OwnedHits buttons(download && inputs ? matchInputValues(page, download, inputs) : nullptr);
    // When matchInputValues is not called for want of a pattern, the input list still belongs to
    // this function.
    if (!download) freeHitList(inputs);
    if (buttons) {
      if (!s->clickInChild(buttons[0].node, &a)) return false;
      continue;
    }
    return firstFrameContent(s, page, content);
  }
  if (a.result) s->forget(a.result);
  return false;
}

bool sanitizedAscii(const std::u16string& name) {
  for (char16_t c : name)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool hasAttachments(MailSource* s, const HtmlDocument* doc, int32_t first, int32_t last) {
  int32_t end = lastNode(doc);
  // A source with a page pattern is judged by that alone; the label searches below are then
  // skipped.
  if (const Regex* page = s->attachPagePattern()) {
    OwnedHits h(findLinksByText(doc, page, 0, end));
    return bool(h);
  }
  if (OwnedHits(linksByText(s, doc, kSlotAttach, 0, first - 1))) return true;
  if (OwnedHits(linksByText(s, doc, kSlotAttach, last + 1, end))) return true;
  if (OwnedHits(linksNearFiltered(s, doc, 0, first - 1, kSlotFileDownload))) return true;
  // Links near labels after the body start one node before its end.
  int32_t from = last - 1 < 0 ? 0 : last - 1;
  return bool(OwnedHits(linksNearFiltered(s, doc, from, end, kSlotDownload)));
}

HitList* findAttachmentLinks(MailSource* s, const HtmlDocument* doc, int32_t first,
                             int32_t last) {
  int32_t end = lastNode(doc);
  // The first stage with a hit decides: links whose text matches, before and then after the body,
  // then links near a matching label. release() hands that list to the caller, who must free it;
  // empty lists are freed here.
  OwnedHits before(linksByText(s, doc, kSlotAttach, 0, first - 1));
  if (before) return before.release();
  OwnedHits after(linksByText(s, doc, kSlotAttach, last + 1, end));
  if (after) return after.release();
  OwnedHits nearBefore(linksNearFiltered(s, doc, 0, first - 1, kSlotDownload));
  if (nearBefore) return nearBefore.release();
  OwnedHits nearAfter(linksNearFiltered(s, doc, last + 1, end, kSlotDownload));
  if (nearAfter) return nearAfter.release();
  return nullptr;
}

std::u16string attachmentName(const HtmlDocument* doc, int32_t linkNode, int32_t textOffset) {
  // A hit found near a label records the label; the link's own text names the file.
  if (textOffset < 0 || linkNode < 0 || linkNode >= doc->nodeCount) return {};
  bool inside = false;
  for (int32_t i = linkNode + 1; i < doc->nodeCount && doc->nodes[i].tag != kTagEndA; ++i)
    inside |= doc->nodes[i].tag == kTagString && doc->nodes[i].data == textOffset;
  const WChar* text = inside ? poolText(doc, textOffset) : linkText(doc, linkNode);
  if (!text) return {};
  std::u16string name;
  // Control characters become blanks before the trim, so a name with a line break at its end comes
  // out without it.
  for (const WChar* p = text; *p; ++p) name += (*p < 32 || *p == 0x7F) ? u' ' : *p;
  size_t b = name.find_first_not_of(u' '), e = name.find_last_not_of(u' ');
  if (b == std::u16string::npos) return {};
  name = name.substr(b, e - b + 1);
  // Text holding one of these characters is refused as a file name: "10:45" gives an empty name.
  if (name.find_first_of(u"@/:\\") != std::u16string::npos) return {};
  return name;
}

bool writeFileNameParameter(MailWriter* w, const char* parameter, const std::u16string& name) {
  bool ok = writeLiteral(w, "\t") && writeLiteral(w, parameter) && writeLiteral(w, "=\"");
  if (ok && sanitizedAscii(name)) {
    std::string quoted;
    for (char16_t c : name) {
      // The name a"b is written as a\"b, so a quote inside it cannot end the parameter early.
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += char(c);
    }
    ok = writeLiteral(w, quoted.c_str());
  } else if (ok) {
    ok = writeWord(w, name.data(), name.size());
  }
  return ok && writeLiteral(w, "\"\r\n");
}

bool addAttachment(MailSource* s, MailWriter* w, const std::u16string& name, int32_t linkNode) {
  if (!s->openChild()) return false;
  MailAnswer content;
  bool got = obtainContent(s, linkNode, &content);
  // The child is closed on success and failure alike; the result that content names is read after
  // that.
  s->closeChild();
  if (!got) return false;
  std::string body;
  bool readable = readAnswerBody(content.result, &body);
  s->forget(content.result);
  if (!readable) return false;
  std::string encoded;
  base64Encode(body.data(), body.size(), kBase64LineChars, &encoded);
  // The part must end in a line break so that the next boundary starts on its own line. The size
  // test comes first because size() - 2 would wrap around on a shorter string and compare would
  // throw.
  if (encoded.size() < 2 || encoded.compare(encoded.size() - 2, 2, "\r\n") != 0)
    encoded += "\r\n";
  // Nothing is written until the body has been fetched and read, so a failed download leaves the
  // message as it was.
  return writeLiteral(w, "--") && writeLiteral(w, w->boundary) && writeLiteral(w, "\r\n") &&
         writeLiteral(w, "Content-Type: application/octet-stream;\r\n") &&
         writeFileNameParameter(w, "name", name) &&
         writeLiteral(w, "Content-Transfer-Encoding: base64\r\n") &&
         writeLiteral(w, "Content-Disposition: attachment;\r\n") &&
         writeFileNameParameter(w, "filename", name) && writeLiteral(w, "\r\n") &&
         writeRaw(w, encoded.data(), encoded.size());
}
