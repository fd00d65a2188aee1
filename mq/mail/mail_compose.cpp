#include "mq/mail/mail_compose.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/ascii.h"
#include "mq/html/html_queries.h"
#include "mq/html/html_tables.h"
#include "mq/mail/mail_attachments.h"
#include "mq/mail/mail_header.h"
#include "mq/mail/mail_iframe_body.h"
#include "mq/mail/mail_limits.h"
#include "mq/mail/mail_line_headers.h"
#include "mq/mail/mail_page_headers.h"
#include "mq/mail/mail_page_subject.h"
#include "mq/mail/mail_source.h"
#include "mq/mail/mail_writer.h"
#include "mq/text/charset_names.h"
#include "pgf/fetch_result.h"

namespace {


bool isLetterOrHyphen(char16_t c) {
  return isAsciiLetter(c) || c == '-';
}

const WChar* textAt(const HtmlDocument* doc, int32_t i) {
  return doc->nodes[i].tag == kTagString ? poolText(doc, doc->nodes[i].data) : nullptr;
}

// Whether a region holds a line that does not look like a mail header line.
bool holdsBodyLine(const HtmlDocument* doc, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last && i < doc->nodeCount; ++i) {
    const WChar* t = textAt(doc, i);
    if (!t) continue;
    for (const WChar* line = t;;) {
      const WChar* end = line;
      while (*end && *end != '\n') ++end;
      if (!looksLikeHeaderLine(line, size_t(end - line))) return true;
      if (!*end) break;
      line = end + 1;
    }
  }
  return false;
}

// The text of a node range: "br" and "div" nodes as line ends, texts with CR LF ends.
std::string rangeText(MailWriter* w, const HtmlDocument* doc, int32_t first, int32_t last) {
  std::u16string text;
  for (int32_t i = first; i >= 0 && i <= last && i < doc->nodeCount; ++i) {
    HtmlTag tag = HtmlTag(doc->nodes[i].tag);
    if (tag == kTagBr || tag == kTagDiv || tag == kTagEndDiv) {
      text += u"\r\n";
      continue;
    }
    const WChar* t = textAt(doc, i);
    for (; t && *t; ++t) {
      if (*t == '\r' && t[1] == '\n') ++t;
      if (*t == '\r' || *t == '\n') text += u"\r\n";
      else text += *t;
    }
  }
  return encodeForMail(w, text.data(), text.size());
}

// The text of an HTML body shown inline. The page's texts come trimmed and its
// paragraph tags are not kept, so neighbouring texts are set apart by a space; line
// breaks, divisions and table rows end lines.
std::string inlineHtmlText(MailWriter* w, const HtmlDocument* doc, int32_t first, int32_t last) {
  std::u16string text;
  bool lineStart = true;
  for (int32_t i = first; i >= 0 && i <= last && i < doc->nodeCount; ++i) {
    HtmlTag tag = HtmlTag(doc->nodes[i].tag);
    if (tag == kTagBr || tag == kTagDiv || tag == kTagEndDiv || tag == kTagTr ||
        tag == kTagEndTable) {
      if (!lineStart || tag == kTagBr) text += u"\r\n";
      lineStart = true;
      continue;
    }
    const WChar* t = textAt(doc, i);
    if (!t || !*t) continue;
    if (!lineStart) text += u' ';
    for (; *t; ++t) {
      if (*t == '\r' && t[1] == '\n') ++t;
      if (*t == '\r' || *t == '\n') text += u"\r\n";
      else text += *t;
    }
    lineStart = false;
  }
  if (!lineStart) text += u"\r\n";
  return encodeForMail(w, text.data(), text.size());
}

// A text part's header lines and bytes; eight-bit text in UTF-8 or ISO-8859-1 (or with
// no charset at all) goes quoted-printable, since "7bit" would be false.
bool writeTextPart(MailWriter* w, const char* subtype, const char* charset,
                   const std::string& bytes, bool boundary, bool anyCharset) {
  bool qp = hasEightBitBytes(bytes) && (anyCharset || !charset[0] || charsetIsEightBit(charset));
  bool ok = true;
  if (boundary)
    ok = writeLiteral(w, "--") && writeLiteral(w, w->boundary) && writeLiteral(w, "\r\n");
  ok = ok && writeLiteral(w, "Content-Type: text/") && writeLiteral(w, subtype);
  if (charset[0]) ok = ok && writeLiteral(w, "; charset=") && writeLiteral(w, charset);
  ok = ok && writeLiteral(w, "\r\n");
  if (qp && boundary) ok = ok && writeLiteral(w, "Content-Transfer-Encoding: quoted-printable\r\n");
  ok = ok && writeLiteral(w, "\r\n");
  if (qp) {
    std::string encoded = quotedPrintable(bytes);
    ok = ok && writeRaw(w, encoded.data(), encoded.size());
  } else {
    ok = ok && writeRaw(w, bytes.data(), bytes.size());
  }
  return ok && (!boundary || writeLiteral(w, "\r\n"));
}

constexpr const char* kCharsetTokenChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.+";

// Whether a charset name can stand in a Content-Type parameter as it is.
bool isCharsetToken(const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  return n > 0 && n <= kMaxMailCharsetChars &&
         std::strspn(name, kCharsetTokenChars) == n;
}

// The fetched HTML body: its bytes and the charset it is labelled with.
bool readHtmlBody(FileID result, const char* fallback, std::string* body, std::string* charset) {
  FILE* f = openScratchFile(result, "rb");
  if (!f) return false;
  bool ok = resultBodyText(f, body);
  char* own = ok ? resultCharset(f) : nullptr;
  *charset = fallback;
  if (isCharsetToken(own)) *charset = own;
  std::free(own);
  std::fclose(f);
  return ok;
}

// The inner document's text in the mail charset; false for an empty or unreadable file.
bool innerDocumentBytes(MailWriter* w, FileID inner, std::string* bytes) {
  size_t length = 0;
  char* data = readScratchFile(inner, &length);
  bool ok = data && length >= 2;
  if (ok) {
    std::u16string units(length / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
      units[i] = char16_t(uint8_t(data[2 * i]) | uint8_t(data[2 * i + 1]) << 8);
    if (!units.empty() && units[0] == 0xFEFF) units.erase(0, 1);
    *bytes = encodeForMail(w, units.data(), units.size());
  }
  std::free(data);
  return ok;
}

// The inner document's last node: its closing "/html", within its recorded node count.
int32_t innerLastNode(const HtmlDocument* doc) {
  int32_t first = doc->innerFirstNode, last = first + doc->innerNodeCount - 1;
  if (last >= doc->nodeCount) last = doc->nodeCount - 1;
  int32_t depth = 0;
  for (int32_t i = first; i <= last; ++i) {
    HtmlTag tag = HtmlTag(doc->nodes[i].tag);
    if (tag == kTagHtml) ++depth;
    else if (tag == kTagEndHtml && --depth == 0) return i;
  }
  return last;
}

struct Body {
  int32_t first = 0, last = 0;
  bool found = false;
  bool inlineHtml = false;  // the range is an HTML body the site shows inline
  MailAnswer html;       // a fetched HTML body
};

// Fetches the page's HTML-mail link into body->html. False when a link is there but
// cannot be fetched; no link at all is not a failure.
bool fetchHtmlMail(MailSource* s, const HtmlDocument* doc, Body* body) {
  const Regex* htmlMail = s->pattern(kSlotHtmlMail);
  OwnedHits links(htmlMail ? findLinksByText(doc, htmlMail, 0, doc->nodeCount - 1) : nullptr);
  if (!links) return true;
  const WChar* href = nullptr;
  for (int32_t i = 0; i < links.count() && !href; ++i)
    href = attributeValueAt(doc, links[i].node, kAttrHref);
  WChar* url = href ? resolveInDocument(doc, s->pageUrl(), href) : nullptr;
  if (!url) return false;
  bool fetched = s->fetch(url, &body->html);
  std::free(url);
  if (!fetched) {
    body->html = MailAnswer();
    s->report(MessageKey::kDownloadErr);
    return false;
  }
  return true;
}

// The notice's box: the outermost table around it that begins after the header block;
// the notice itself when no such table holds it.
int32_t noticeBox(const HtmlDocument* doc, int32_t notice, int32_t headerEnd) {
  int32_t box = notice;
  for (int32_t t = doc->nodes[notice].table; t > headerEnd; t = doc->nodes[t].table) box = t;
  return box;
}

// A site that shows an HTML body inline puts its notice (HTML_BODY) in front of it; the
// body is the content of the first table after the notice's box. False without one.
bool findInlineHtmlBody(MailSource* s, const HtmlDocument* doc, int32_t headerEnd, Body* body) {
  const Regex* notice = s->htmlBodyPattern();
  if (!notice || headerEnd + 1 >= doc->nodeCount) return false;
  OwnedHits texts(findTexts(doc, notice, headerEnd + 1, doc->nodeCount - 1, false));
  if (!texts) return false;
  int32_t first = texts[0].node;
  for (int32_t i = 1; i < texts.count(); ++i)
    if (texts[i].node < first) first = texts[i].node;
  int32_t box = noticeBox(doc, first, headerEnd);
  int32_t after = doc->nodes[box].tag == kTagTable ? tableEnd(doc, box) : box;
  if (after < 0) return false;
  for (int32_t i = after + 1; i < doc->nodeCount; ++i) {
    if (doc->nodes[i].tag != kTagTable) continue;
    int32_t end = tableEnd(doc, i);
    if (end < 0) return false;
    body->first = i + 1;
    body->last = end - 1;
    body->found = body->inlineHtml = true;
    return true;
  }
  return false;
}

// Finds the body range, or fetches the HTML-mail link. False when composition fails.
// A text body shown next to an HTML-mail link keeps both versions: the HTML one would
// otherwise be lost, and a failed fetch of it leaves the text alone.
bool findBody(MailSource* s, const HtmlDocument* doc, int32_t headerEnd, Body* body) {
  bool inner = doc->innerFile != kNoFile && doc->innerNodeCount > 0;
  if (inner) {
    body->first = doc->innerFirstNode;
    body->last = innerLastNode(doc);
  } else {
    // A body in an iframe is the whole message text; the page's own texts around it
    // are the site's.
    IframeBody frame = fetchIframeBody(s, doc, headerEnd, &body->html);
    if (frame == IframeBody::kFailed) return false;
    if (frame == IframeBody::kFetched) {
      body->first = body->last = -1;
      return true;
    }
  }
  OwnedHits regions(findBodyRegion(doc, headerEnd));
  // Text lines found inside an inline HTML body are pieces of it; preformatted text is a
  // text part of its own.
  bool pre = regions && doc->nodes[regions[0].node].tag == kTagPre;
  if (!inner && !pre && findInlineHtmlBody(s, doc, headerEnd, body)) return true;
  if (regions) {
    const ScoredHit& hit = regions[chooseBodyRegion(doc, regions.list)];
    body->first = hit.node;
    body->last = hit.node + (hit.extra > 0 ? hit.extra - 1 : 0);
    body->found = true;
    if (!inner) fetchHtmlMail(s, doc, body);
    return true;
  }
  if (inner) return true;
  return fetchHtmlMail(s, doc, body);
}

std::string bodyText(MailWriter* w, const HtmlDocument* doc, const Body& body) {
  if (!body.found) return std::string();
  return body.inlineHtml ? inlineHtmlText(w, doc, body.first, body.last)
                         : rangeText(w, doc, body.first, body.last);
}

bool writeBodyPart(MailSource* s, MailWriter* w, const HtmlDocument* doc, const Body& body) {
  if (body.html.result && body.found) {
    std::string text = rangeText(w, doc, body.first, body.last);
    if (!writeTextPart(w, "plain", w->charset, text, true, false)) {
      s->forget(body.html.result);
      return false;
    }
  }
  if (body.html.result) {
    std::string bytes, charset;
    // The site's bytes are labelled with the site's charset: the answer's own, else the
    // message page's.
    const char* page = s->pageCharset();
    bool ok = readHtmlBody(body.html.result, isCharsetToken(page) ? page : w->charset, &bytes,
                           &charset);
    s->forget(body.html.result);
    return ok && writeTextPart(w, "html", charset.c_str(), bytes, true, true);
  }
  if (doc->innerFile != kNoFile && doc->innerNodeCount > 0) {
    std::string bytes;
    return innerDocumentBytes(w, doc->innerFile, &bytes) &&
           writeTextPart(w, "html", w->charset, bytes, true, false);
  }
  return writeTextPart(w, "plain", w->charset, bodyText(w, doc, body), true, false);
}

bool writeAttachments(MailSource* s, MailWriter* w, const HtmlDocument** doc, Body* body) {
  if (const Regex* pagePattern = s->attachPagePattern()) {
    OwnedHits links(findLinksByText(*doc, pagePattern, 0, (*doc)->nodeCount - 1));
    if (!links) return false;
    if (!s->followPageLink(links[0].node)) {
      s->logError(u"The attachment page could not be opened; the mail is not delivered.", {});
      return false;
    }
    *doc = s->page();
    if (!*doc) return false;
    body->first = body->last = -1;
  }
  OwnedHits hits(findAttachmentLinks(s, *doc, body->first, body->last));
  for (int32_t i = 0; i < hits.count(); ++i) {
    const ScoredHit& hit = hits[i];
    std::u16string name = attachmentName(*doc, hit.node, hit.extra);
    if (name.empty()) continue;
    // A mail without one of its files must not pass for the whole message: the client
    // would keep (and may delete on the site) what it got. The next RETR tries again.
    AttachmentOutcome outcome = addAttachment(s, w, name, hit.node);
    if (outcome != AttachmentOutcome::kFailed) continue;
    std::u16string shown = name.substr(0, kMaxFileNameUnits);
    std::u16string url =
        s->loggableUrl(attachmentTarget(s, *doc, hit.node).substr(0, kMaxLoggedUrlUnits));
    s->logError(w->failed ? u"The attachment %s (%s) could not be written into the mail."
                          : u"The attachment %s (%s) could not be fetched; the mail is not "
                            u"delivered.",
                {shown.c_str(), url.c_str()});
    return false;
  }
  return true;
}

// Without a SUBJECT label the page's heading or title stands for the subject; the log
// says which, since either may be the site's rather than the mail's.
bool writeFallbackSubject(MailSource* s, const HtmlDocument* doc, int32_t headerEnd,
                          MailWriter* w) {
  std::u16string subject;
  PageSubjectSource from = pageSubject(doc, headerEnd, &subject);
  if (from == PageSubjectSource::kNone) {
    s->report(MessageKey::kSubjectNotFound);
    return true;
  }
  s->logInfo(from == PageSubjectSource::kHeading ? u"The subject is the page's heading: %s"
                                                 : u"The subject is the page's title: %s",
             {subject.c_str()});
  return writeHeader(w, "Subject", subject.data(), subject.size()) || !w->failed;
}

FileID failMail(MailWriter* w) {
  w->mail.closeAndDelete();
  return kNoFile;
}

}  // namespace

bool looksLikeHeaderLine(const char16_t* line, size_t length) {
  if (length == 0) return true;
  if (line[0] == ' ' || line[0] == '\t' || line[0] == '\r') return true;
  size_t i = 0;
  while (i < length && isLetterOrHyphen(line[i])) ++i;
  return i > 0 && i < length && line[i] == ':';
}

int32_t chooseBodyRegion(const HtmlDocument* doc, const HitList* regions) {
  for (int32_t i = 0; i < regions->count(); ++i) {
    const ScoredHit& hit = (*regions)[i];
    if (holdsBodyLine(doc, hit.node, hit.node + hit.extra - 1)) return i;
  }
  return 0;
}

FileID composeMail(MailSource* s, const HitList* date, const HitList* sender,
                   const HitList* subject, uint32_t idWord1, uint32_t idWord2, time_t now) {
  MailWriter w;
  if (!openMailWriter(&w, s->converter())) return kNoFile;
  setBoundaryFromId(&w, idWord1, idWord2);
  setMailCharset(&w, mimeCharsetName(s->pageCharset()));
  const HtmlDocument* doc = s->page();
  if (!doc) return failMail(&w);
  int32_t headerEnd = writePageHeaders(s, doc, date, sender, subject, &w, now);
  bool noSubjectLabel = !subject || subject->count() == 0;
  if (headerEnd < 0) headerEnd = writeLineHeaders(s, doc, sender, &w, now);
  if (headerEnd < 0) {
    if (noSubjectLabel) s->report(MessageKey::kSubjectNotFound);
    s->logError(u"No header block on the message page: the sender label has no value in "
                u"a label table or on a line of its own.", {});
    return failMail(&w);
  }
  if (noSubjectLabel && !writeFallbackSubject(s, doc, headerEnd, &w)) return failMail(&w);

  Body body;
  if (!findBody(s, doc, headerEnd, &body)) {
    s->logError(u"No message text found after the header block.", {});
    return failMail(&w);
  }
  bool attachments = hasAttachments(s, doc, body.first, body.last);
  bool single = body.found && !body.html.result && !attachments;
  std::string text;
  if (single) text = bodyText(&w, doc, body);
  bool qp = single && hasEightBitBytes(text) && (!w.charset[0] || charsetIsEightBit(w.charset));

  static const char kEncodingField[] = "Content-Transfer-Encoding: ";
  bool ok = writeLiteral(&w, "MIME-Version: 1.0\r\n");
  // A multipart mail says 7bit until a part of 8-bit bytes (a forwarded mail) comes.
  long encodingAt = ok && !single ? w.mail.tell() : -1;
  if (encodingAt >= 0) w.encodingValueAt = encodingAt + long(sizeof kEncodingField - 1);
  ok = ok && writeLiteral(&w, kEncodingField) &&
       writeLiteral(&w, qp ? "quoted-printable\r\n" : "7bit\r\n") &&
       writeLiteral(&w, "X-Build-By: ") && writeLiteral(&w, s->versionText()) &&
       writeLiteral(&w, "\r\n");
  if (single) {
    ok = ok && writeTextPart(&w, "plain", w.charset, text, false, false);
    return ok ? finishMailWriter(&w) : failMail(&w);
  }
  ok = ok && writeLiteral(&w, "Content-Type: multipart/mixed;\r\n\tboundary=\"") &&
       writeLiteral(&w, w.boundary) && writeLiteral(&w, "\"\r\n\r\n") &&
       writeLiteral(&w, "This is a multi-part message in MIME format.\r\n\r\n");
  if (!ok) {
    if (body.html.result) s->forget(body.html.result);
    return failMail(&w);
  }
  if (!writeBodyPart(s, &w, doc, body)) return failMail(&w);
  if (attachments && !writeAttachments(s, &w, &doc, &body)) return failMail(&w);
  ok = writeLiteral(&w, "--") && writeLiteral(&w, w.boundary) && writeLiteral(&w, "--\r\n");
  return ok ? finishMailWriter(&w) : failMail(&w);
}
