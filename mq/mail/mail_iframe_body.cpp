#include "mq/mail/mail_iframe_body.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mq/core/url_resolve.h"
#include "mq/html/html_parser.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_limits.h"
#include "mq/mail/mail_source.h"
#include "pgf/fetch_result.h"

namespace {

// An src that names a document to fetch: not empty, not a script, not the blank page.
bool fetchableSource(const WChar* src) {
  if (!src || !*src) return false;
  static const char16_t* const kNoDocument[] = {u"javascript:", u"about:", u"data:"};
  for (const char16_t* prefix : kNoDocument)
    if (wcompareNI(src, prefix, wlen(prefix)) == 0) return false;
  return true;
}

// The fetchable src of the first iframe after node `from`; null without one.
const WChar* iframeSource(const HtmlDocument* doc, int32_t* from) {
  for (int32_t i = *from; i < doc->nodeCount; ++i) {
    if (doc->nodes[i].tag != kTagIframe) continue;
    const WChar* src = attributeValueAt(doc, i, kAttrSrc);
    if (!fetchableSource(src)) continue;
    *from = i + 1;
    return src;
  }
  *from = doc->nodeCount;
  return nullptr;
}

// The iframe src of an answer whose document shows nothing but that iframe; empty
// otherwise. Only the markup is looked at, and markup is ASCII in every charset a page
// can have, so the bytes are read as they are.
std::u16string wrappedFrame(FileID result) {
  FILE* f = openScratchFile(result, "rb");
  size_t length = 0;
  char* body = f ? resultBody(f, &length) : nullptr;
  if (f) std::fclose(f);
  std::u16string text;
  if (body && length <= kMaxWrapperBytes)
    for (size_t i = 0; i < length && body[i]; ++i) text += WChar(static_cast<unsigned char>(body[i]));
  std::free(body);
  if (text.empty()) return std::u16string();
  HtmlDocument doc;
  NoScriptHost host;
  parseHtmlText(&doc, text.c_str(), &host);
  bool inTitle = false;
  for (int32_t i = 0; i < doc.nodeCount; ++i) {
    int8_t tag = doc.nodes[i].tag;
    if (tag == kTagTitle || tag == kTagEndTitle) inTitle = tag == kTagTitle;
    if (tag == kTagString && !inTitle) return std::u16string();
  }
  int32_t from = 0;
  const WChar* src = iframeSource(&doc, &from);
  return src ? std::u16string(src) : std::u16string();
}

// Fetches url, following wrapper documents; the answer holding the body, if any.
bool fetchThroughWrappers(MailSource* s, WStringPtr url, MailAnswer* answer) {
  for (int depth = 0; url && depth <= kMaxIframeDepth; ++depth) {
    MailAnswer got;
    if (!s->fetch(url.get(), &got)) return false;
    std::u16string inner = got.html ? wrappedFrame(got.result) : std::u16string();
    if (got.html && inner.empty()) {
      *answer = got;
      return true;
    }
    s->forget(got.result);
    if (inner.empty()) return false;   // not a page
    url.reset(resolveUrl(url.get(), inner.c_str()));
  }
  return false;
}

}  // namespace

IframeBody fetchIframeBody(MailSource* s, const HtmlDocument* doc, int32_t headerEnd,
                           MailAnswer* answer) {
  *answer = MailAnswer();
  int tried = 0;
  int32_t from = headerEnd < 0 ? 0 : headerEnd;
  while (tried < kMaxBodyIframes) {
    const WChar* src = iframeSource(doc, &from);
    if (!src) break;
    ++tried;
    if (fetchThroughWrappers(s, WStringPtr(resolveInDocument(doc, s->pageUrl(), src)), answer))
      return IframeBody::kFetched;
  }
  if (tried == 0) return IframeBody::kNone;
  s->report(MessageKey::kDownloadErr);
  return IframeBody::kFailed;
}
