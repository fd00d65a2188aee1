#include "mq/mail/mail_attachments.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <strings.h>

#include "common/ascii.h"
#include "common/base64.h"
#include "mq/html/html_limits.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_forwarded.h"
#include "mq/mail/mail_limits.h"
#include "mq/mail/mail_result_body.h"
#include "mq/mail/mail_source.h"
#include "mq/mail/mail_writer.h"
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
  if (!attach || !keep) return nullptr;
  HitList* near = findLinksNearText(doc, attach, a, b);
  return near ? filterLinksByText(doc, near, keep) : nullptr;
}

// The first non-blank text inside the link that starts at node a.
const WChar* linkText(const HtmlDocument* doc, int32_t a) {
  for (int32_t i = a + 1; i < doc->nodeCount && doc->nodes[i].tag != kTagEndA; ++i) {
    if (doc->nodes[i].tag != kTagString) continue;
    const WChar* t = poolText(doc, doc->nodes[i].data);
    if (t && wskipBlanks(t, 0) >= 0) return t;
  }
  return nullptr;
}

// Strict UTF-8 (no overlongs, surrogates or values past U+10FFFF) into 16-bit units.
bool decodeUtf8Strict(const std::string& bytes, std::u16string* out) {
  out->clear();
  for (size_t i = 0; i < bytes.size();) {
    unsigned char b = (unsigned char)bytes[i];
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
              : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || bytes.size() - i <= size_t(extra)) return false;
    uint32_t c = extra ? b & (0x3F >> extra) : b;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = (unsigned char)bytes[i + size_t(k)];
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      out->push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out->push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out->push_back(char16_t(c));
    }
    i += size_t(extra) + 1;
  }
  return true;
}

std::u16string latin1(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) out.push_back(char16_t((unsigned char)c));
  return out;
}

// Raw 8-bit names: UTF-8 when they are valid UTF-8, else ISO-8859-1.
std::u16string eightBitName(const std::string& bytes) {
  std::u16string out;
  if (!decodeUtf8Strict(bytes, &out)) out = latin1(bytes);
  return out;
}

std::string percentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int hi = text[i] == '%' && i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
    int lo = hi >= 0 ? hexDigitValue(text[i + 2]) : -1;
    if (lo >= 0) { out += char(hi << 4 | lo); i += 2; }
    else out += text[i];
  }
  return out;
}

// A plain filename as a browser of the default User-Agent shows it: sites percent-encode
// a UTF-8 name for it ("Bericht_%C3%9Cbersicht.pdf"). Only an ASCII name whose escapes
// decode to valid UTF-8 with non-ASCII characters is decoded; "100%25.txt" stays.
std::u16string plainFileName(const std::string& bytes) {
  bool ascii = true;
  for (char c : bytes) ascii = ascii && (unsigned char)c < 0x80;
  std::string decoded = ascii ? percentDecoded(bytes) : std::string();
  bool wide = false;
  for (char c : decoded) wide = wide || (unsigned char)c >= 0x80;
  std::u16string out;
  if (wide && decodeUtf8Strict(decoded, &out)) return out;
  return eightBitName(bytes);
}

// The value of the last Content-Disposition field (folded lines joined), or empty.
std::string dispositionValue(const char* raw) {
  static const char kField[] = "content-disposition:";
  std::string value;
  bool inField = false;
  for (const char* line = raw; line && *line;) {
    const char* eol = std::strchr(line, '\n');
    size_t n = eol ? size_t(eol - line) : std::strlen(line);
    if (n && line[n - 1] == '\r') --n;
    if (inField && n && (line[0] == ' ' || line[0] == '\t')) {
      value.append(line, n);
    } else if (n >= sizeof kField - 1 && strncasecmp(line, kField, sizeof kField - 1) == 0) {
      value.assign(line + sizeof kField - 1, n - (sizeof kField - 1));
      inField = true;
    } else {
      inField = false;
    }
    if (value.size() > kMaxDispositionChars) value.resize(kMaxDispositionChars);
    line = eol ? eol + 1 : nullptr;
  }
  return value;
}

struct NameParameters {
  std::string plain;                            // filename
  std::string extended;                         // filename* (charset'lang'%xx)
  // filename*N pieces: encoded ones (*N*) percent-decoded, except the first encoded
  // piece, which keeps its charset'lang' prefix for decodeExtended.
  std::string pieces[kMaxNameContinuations];
  bool pieceSeen[kMaxNameContinuations] = {};
  bool piecesEncoded = false;                   // filename*0* started them
};

// One parameter value: a quoted string with backslash escapes, or a token.
std::string parameterValue(const std::string& v, size_t* i) {
  std::string out;
  if (*i < v.size() && v[*i] == '"') {
    for (++*i; *i < v.size() && v[*i] != '"'; ++*i) {
      if (v[*i] == '\\' && *i + 1 < v.size()) ++*i;
      out += v[*i];
    }
    if (*i < v.size()) ++*i;
  } else {
    while (*i < v.size() && v[*i] != ';') out += v[(*i)++];
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  }
  return out;
}

void takeParameter(const std::string& name, std::string value, NameParameters* p) {
  if (name == "filename") { p->plain = value; return; }
  if (name == "filename*") { p->extended = value; return; }
  if (name.compare(0, 9, "filename*") != 0 || name.size() < 10) return;
  size_t k = 9;
  int index = 0;
  for (; k < name.size() && name[k] >= '0' && name[k] <= '9' && index < kMaxNameContinuations; ++k)
    index = index * 10 + (name[k] - '0');
  bool encoded = k + 1 == name.size() && name[k] == '*';
  if (k == 9 || index >= kMaxNameContinuations || (k != name.size() && !encoded)) return;
  if (index == 0) p->piecesEncoded = encoded;
  p->pieces[index] = encoded && index > 0 ? percentDecoded(value) : value;
  p->pieceSeen[index] = true;
}

// charset'language'%xx... into units; false for a charset other than UTF-8 / Latin-1.
bool decodeExtended(const std::string& text, const std::string& tail, std::u16string* out) {
  size_t q1 = text.find('\''), q2 = q1 == std::string::npos ? q1 : text.find('\'', q1 + 1);
  if (q2 == std::string::npos) return false;
  std::string charset = text.substr(0, q1);
  std::string bytes = percentDecoded(text.substr(q2 + 1)) + tail;
  if (strcasecmp(charset.c_str(), "utf-8") == 0) return decodeUtf8Strict(bytes, out);
  if (strcasecmp(charset.c_str(), "iso-8859-1") == 0 ||
      strcasecmp(charset.c_str(), "us-ascii") == 0) {
    *out = latin1(bytes);
    return true;
  }
  return false;
}

// Keeps the last path component; control characters become blanks; outer blanks go.
std::u16string safeFileName(const std::u16string& raw) {
  size_t slash = raw.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? raw : raw.substr(slash + 1);
  for (char16_t& c : name)
    if (c < 32 || c == 0x7F) c = u' ';
  size_t b = name.find_first_not_of(u' '), e = name.find_last_not_of(u' ');
  if (b == std::u16string::npos) return {};
  name = name.substr(b, e - b + 1);
  if (name == u"." || name == u"..") return {};
  if (name.size() > kMaxFileNameUnits) name.resize(kMaxFileNameUnits);
  return name;
}

// The file name the answer's headers give and its declared type; false when the
// result cannot be read.
bool readAnswerLabels(FILE* f, std::u16string* headerName, std::string* type) {
  FetchResultHeader header;
  if (!readResultHeader(f, &header)) return false;
  if (header.length(kSectionHeaders) > 0) {
    char* raw = resultResponseHeaders(f);
    if (raw) *headerName = dispositionFileName(raw);
    std::free(raw);
  }
  if (header.length(kSectionContentType) > 0) {
    char* declared = resultContentType(f);
    if (declared) type->assign(declared, strnlen(declared, kMaxContentTypeChars));
    std::free(declared);
  }
  return true;
}

// Runs the whole body through lines piece by piece; with w, writes what comes out.
bool streamMessageLines(ResultBody* body, MessageLines* lines, MailWriter* w) {
  std::string piece(kAttachmentPieceBytes, '\0'), out;
  size_t got = 0;
  bool ok = rewindResultBody(body);
  while (ok && readResultPiece(body, piece.data(), piece.size(), &got) && got) {
    out.clear();
    ok = feedMessageLines(lines, piece.data(), got, w ? &out : nullptr) &&
         (!w || writeRaw(w, out.data(), out.size()));
  }
  return ok && body->position == body->length && endMessageLines(lines);
}

// The body in Base64 lines, the last one ended too (an empty body: one line end).
bool streamBase64(ResultBody* body, MailWriter* w) {
  std::string piece(kAttachmentPieceBytes, '\0'), out;
  size_t got = 0;
  bool endsLine = false;
  bool ok = rewindResultBody(body);
  while (ok && readResultPiece(body, piece.data(), piece.size(), &got) && got) {
    out.clear();
    base64Encode(piece.data(), got, kBase64LineChars, &out);
    endsLine = out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0;
    ok = writeRaw(w, out.data(), out.size());
  }
  ok = ok && body->position == body->length;
  return ok && (endsLine || writeLiteral(w, "\r\n"));
}

// How the search for an attachment's content ended.
enum class Content { kFound, kNone, kFailed };

// The first frame of the child page whose answer is not HTML. kNone when every frame
// that could be fetched is a page; kFailed when none gave content and a fetch failed.
Content firstFrameContent(MailSource* s, const HtmlDocument* page, MailAnswer* out) {
  int tried = 0;
  bool fetchFailed = false;
  for (int32_t i = 0; i < page->nodeCount && tried < kMaxFramesTried; ++i) {
    if (page->nodes[i].tag != kTagFrame) continue;
    const WChar* src = attributeValueAt(page, i, kAttrSrc);
    if (!src || !*src) continue;
    ++tried;
    MailAnswer a;
    if (!s->fetchChildFrame(src, &a)) {
      fetchFailed = true;
      continue;
    }
    if (!a.html) { *out = a; return Content::kFound; }
    s->forget(a.result);
  }
  return fetchFailed ? Content::kFailed : Content::kNone;
}

// Follows HTML answers (download links, download buttons, frames) until content arrives.
// A fetch that fails is kFailed: the file is there but could not be had. A page that
// offers no way on is kNone: the link was no attachment.
Content obtainContent(MailSource* s, int32_t linkNode, MailAnswer* content) {
  MailAnswer a;
  if (!s->followIntoChild(linkNode, false, &a)) return Content::kFailed;
  for (int step = 0; step < kMaxAttachmentSteps; ++step) {
    if (!a.html) { *content = a; return Content::kFound; }
    const HtmlDocument* page = s->loadIntoChild(a);
    if (!page) return Content::kFailed;
    if (page->nodeCount == 0) return Content::kNone;
    OwnedHits links(linksByText(s, page, kSlotDownload, 0, lastNode(page)));
    if (links) {
      if (!s->followIntoChild(links[0].node, true, &a)) return Content::kFailed;
      continue;
    }
    const Regex* download = s->pattern(kSlotDownload);
    HitList* inputs = findInputs(page, 0, lastNode(page), kInputButton | kInputSubmit);
    OwnedHits buttons(download && inputs ? matchInputValues(page, download, inputs) : nullptr);
    if (!download) freeHitList(inputs);
    if (buttons) {
      if (!s->clickInChild(buttons[0].node, &a)) return Content::kFailed;
      continue;
    }
    // A page that names the file as a link beside a download text ("Download
    // attachment: <a>report.pdf</a>").
    OwnedHits beside(download ? findLinksNearText(page, download, 0, lastNode(page)) : nullptr);
    if (beside && beside[0].score < kNearTextLinePenalty) {
      if (!s->followIntoChild(beside[0].node, true, &a)) return Content::kFailed;
      continue;
    }
    return firstFrameContent(s, page, content);
  }
  if (a.result) s->forget(a.result);
  return Content::kNone;
}

// Consumes hits; keeps the first hit of each link and of each target URL, so that a
// file the page links more than once (its name and a download icon) is one attachment.
HitList* oncePerTarget(MailSource* s, const HtmlDocument* doc, HitList* hits) {
  if (!hits) return nullptr;
  HitList* once = new (std::nothrow) HitList;
  if (!once) {
    freeHitList(hits);
    return nullptr;
  }
  itemArrayInit(&once->items, sizeof(ScoredHit));
  std::set<int32_t> nodes;
  std::set<std::u16string> targets;
  bool ok = true;
  try {
    for (int32_t i = 0; ok && i < hits->count(); ++i) {
      const ScoredHit& h = (*hits)[i];
      if (!nodes.insert(h.node).second) continue;
      std::u16string target = attachmentTarget(s, doc, h.node);
      if (!target.empty() && !targets.insert(target).second) continue;
      ok = itemArrayAppend(&once->items, &h);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  freeHitList(hits);
  if (!ok || once->count() == 0) {
    freeHitList(once);
    return nullptr;
  }
  return once;
}

// A site's name says nothing of a forwarded mail when it is missing or has no
// extension but ".dat" ("message.dat", "Attachment 2").
bool isGenericMessageName(const std::u16string& name) {
  size_t dot = name.find_last_of(u'.');
  if (dot == std::u16string::npos || dot == 0 || dot + 1 == name.size() ||
      name.size() - dot - 1 > kMaxExtensionUnits)
    return true;
  std::u16string ext;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    char16_t c = name[i];
    if (!isAsciiAlnum(c)) return true;
    ext += char16_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return ext == u"dat";
}

// A forwarded mail's subject as a file name: read as UTF-8 when valid and as
// ISO-8859-1 otherwise; empty when it holds encoded words, which are not decoded here.
// Control characters become blanks and path separators "_", so that the name stays one
// header line and one file.
std::u16string subjectFileName(const std::string& subject) {
  size_t word = subject.find("=?");
  if (word != std::string::npos && subject.find("?=", word + 2) != std::string::npos) return {};
  std::u16string name;
  for (char16_t c : eightBitName(subject)) {
    if (c < 32 || c == 0x7F) c = u' ';
    if (c == u'/' || c == u'\\') c = u'_';
    if (c == u' ' && (name.empty() || name.back() == u' ')) continue;
    name += c;
  }
  while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.pop_back();
  size_t b = name.find_first_not_of(u'.');
  name = b == std::u16string::npos ? std::u16string() : name.substr(b);
  if (name.size() > kMaxSubjectNameUnits) {
    name.resize(kMaxSubjectNameUnits);
    if (name.back() >= 0xD800 && name.back() < 0xDC00) name.pop_back();  // half a pair
    while (!name.empty() && name.back() == u' ') name.pop_back();
  }
  return name;
}

// The name of a forwarded mail's part: the site's when it means something, else the
// subject's (or the site's stem, or "message") with ".eml". head: the file's first bytes.
std::u16string messageFileName(const std::u16string& siteName, const std::string& head) {
  if (!isGenericMessageName(siteName)) return siteName;
  std::u16string name = subjectFileName(messageSubjectBytes(head));
  if (name.empty()) {
    size_t dot = siteName.find_last_of(u'.');
    name = dot != std::u16string::npos && dot > 0 ? siteName.substr(0, dot) : siteName;
  }
  if (name.empty()) name = u"message";
  return name + u".eml";
}

bool writePartStart(MailWriter* w, const char* type, const std::u16string& fileName,
                    const char* encoding) {
  return writeLiteral(w, "--") && writeLiteral(w, w->boundary) && writeLiteral(w, "\r\n") &&
         writeLiteral(w, "Content-Type: ") && writeLiteral(w, type) &&
         writeLiteral(w, ";\r\n") && writeFileNameParameter(w, "name", fileName) &&
         writeLiteral(w, "Content-Transfer-Encoding: ") && writeLiteral(w, encoding) &&
         writeLiteral(w, "\r\nContent-Disposition: attachment;\r\n") &&
         writeFileNameParameter(w, "filename", fileName) && writeLiteral(w, "\r\n");
}

// The part of a downloaded file, streamed from its answer. A forwarded mail stays a
// message, its bytes as they are: the site may say so, or serve it as a bare download
// whose bytes start with a mail's header block. Bytes that cannot travel as 8bit (a
// first pass over them tells) stay a Base64 file.
AttachmentOutcome writeAttachmentPart(MailWriter* w, ResultBody* body,
                                      const std::u16string& fileName, const std::string& type,
                                      const std::string& head) {
  bool message = body->length > 0 &&
                 (isMessageType(type.c_str()) ||
                  (isGenericType(type.c_str()) && startsWithMessageHeader(head)));
  MessageLines lines;
  startMessageLines(&lines, w->boundary);
  bool ok;
  if (message && streamMessageLines(body, &lines, nullptr)) {
    bool eightBit = lines.eightBit;
    startMessageLines(&lines, w->boundary);
    ok = writePartStart(w, "message/rfc822", messageFileName(fileName, head),
                        eightBit ? "8bit" : "7bit") &&
         streamMessageLines(body, &lines, w) && writeLiteral(w, "\r\n") &&
         (!eightBit || declareEightBit(w));
  } else {
    ok = writePartStart(w, "application/octet-stream", fileName, "base64") &&
         streamBase64(body, w);
  }
  return ok ? AttachmentOutcome::kAdded : AttachmentOutcome::kFailed;
}

bool sanitizedAscii(const std::u16string& name) {
  for (char16_t c : name)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::u16string dispositionFileName(const char* rawHeaders) {
  if (!rawHeaders) return {};
  std::string v = dispositionValue(rawHeaders);
  NameParameters p;
  size_t i = v.find(';');
  while (i != std::string::npos && i < v.size()) {
    ++i;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    std::string name;
    while (i < v.size() && v[i] != '=' && v[i] != ';' && v[i] != ' ' && v[i] != '\t')
      name += char(std::tolower((unsigned char)v[i++]));
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    if (i < v.size() && v[i] == '=') {
      ++i;
      while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
      takeParameter(name, parameterValue(v, &i), &p);
    }
    i = v.find(';', i);
  }
  // The extended forms come first; a charset they cannot be read in falls back.
  std::u16string out;
  std::string tail;
  for (int k = 1; k < kMaxNameContinuations && p.pieceSeen[k]; ++k) tail += p.pieces[k];
  if (!p.extended.empty() && !decodeExtended(p.extended, "", &out)) out.clear();
  if (out.empty() && p.pieceSeen[0] && p.piecesEncoded &&
      !decodeExtended(p.pieces[0], tail, &out))
    out.clear();
  if (out.empty() && p.pieceSeen[0] && !p.piecesEncoded) out = eightBitName(p.pieces[0] + tail);
  if (out.empty()) out = plainFileName(p.plain);
  return safeFileName(out);
}

bool hasAttachments(MailSource* s, const HtmlDocument* doc, int32_t first, int32_t last) {
  int32_t end = lastNode(doc);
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

std::u16string attachmentTarget(MailSource* s, const HtmlDocument* doc, int32_t node) {
  const WChar* href = attributeValueAt(doc, node, kAttrHref);
  WChar* url = href ? resolveInDocument(doc, s->pageUrl(), href) : nullptr;
  std::u16string target = url ? std::u16string(url) : std::u16string();
  std::free(url);
  return target;
}

HitList* findAttachmentLinks(MailSource* s, const HtmlDocument* doc, int32_t first,
                             int32_t last) {
  int32_t end = lastNode(doc);
  OwnedHits before(linksByText(s, doc, kSlotAttach, 0, first - 1));
  if (before) return oncePerTarget(s, doc, before.release());
  OwnedHits after(linksByText(s, doc, kSlotAttach, last + 1, end));
  if (after) return oncePerTarget(s, doc, after.release());
  OwnedHits nearBefore(linksNearFiltered(s, doc, 0, first - 1, kSlotDownload));
  if (nearBefore) return oncePerTarget(s, doc, nearBefore.release());
  OwnedHits nearAfter(linksNearFiltered(s, doc, last + 1, end, kSlotDownload));
  if (nearAfter) return oncePerTarget(s, doc, nearAfter.release());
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
  for (const WChar* p = text; *p; ++p) name += (*p < 32 || *p == 0x7F) ? u' ' : *p;
  size_t b = name.find_first_not_of(u' '), e = name.find_last_not_of(u' ');
  if (b == std::u16string::npos) return {};
  name = name.substr(b, e - b + 1);
  if (name.find_first_of(u"@/:\\") != std::u16string::npos) return {};
  return name;
}

bool writeFileNameParameter(MailWriter* w, const char* parameter, const std::u16string& name) {
  bool ok = writeLiteral(w, "\t") && writeLiteral(w, parameter) && writeLiteral(w, "=\"");
  if (ok && sanitizedAscii(name)) {
    std::string quoted;
    for (char16_t c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += char(c);
    }
    ok = writeLiteral(w, quoted.c_str());
  } else if (ok) {
    ok = writeWord(w, name.data(), name.size());
  }
  return ok && writeLiteral(w, "\"\r\n");
}

AttachmentOutcome addAttachment(MailSource* s, MailWriter* w, const std::u16string& name,
                                int32_t linkNode) {
  if (!s->openChild()) return AttachmentOutcome::kFailed;
  MailAnswer content;
  Content got = obtainContent(s, linkNode, &content);
  s->closeChild();
  if (got == Content::kNone) return AttachmentOutcome::kNotAFile;
  if (got == Content::kFailed) return AttachmentOutcome::kFailed;
  AttachmentOutcome outcome = AttachmentOutcome::kFailed;
  {
    ResultBody body;  // closed before its file is forgotten
    std::string type, head;
    std::u16string headerName;
    bool readable = openResultBody(content.result, &body) &&
                    readAnswerLabels(body.file, &headerName, &type) &&
                    resultBodyPrefix(&body, kMessageProbeBytes + 1, &head);
    if (readable)
      outcome = writeAttachmentPart(w, &body, headerName.empty() ? name : headerName, type, head);
  }
  s->forget(content.result);
  return outcome;
}
