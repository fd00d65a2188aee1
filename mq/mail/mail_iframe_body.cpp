#include "mq/mail/mail_iframe_body.h"

#include <cstdlib>

#include "mq/core/url_resolve.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_limits.h"
#include "mq/mail/mail_source.h"

namespace {

// An src that names a document to fetch: not empty, not a script, not the blank page.
bool fetchableSource(const WChar* src) {
  if (!src || !*src) return false;
  static const char16_t* const kNoDocument[] = {u"javascript:", u"about:", u"data:"};
  for (const char16_t* prefix : kNoDocument)
    if (wcompareNI(src, prefix, wlen(prefix)) == 0) return false;
  return true;
}

}  // namespace

IframeBody fetchIframeBody(MailSource* s, const HtmlDocument* doc, int32_t headerEnd,
                           MailAnswer* answer) {
  *answer = MailAnswer();
  int tried = 0;
  for (int32_t i = headerEnd < 0 ? 0 : headerEnd; i < doc->nodeCount && tried < kMaxBodyIframes;
       ++i) {
    if (doc->nodes[i].tag != kTagIframe) continue;
    const WChar* src = attributeValueAt(doc, i, kAttrSrc);
    if (!fetchableSource(src)) continue;
    ++tried;
    WChar* url = resolveUrl(s->pageUrl(), src);
    MailAnswer got;
    bool fetched = url && s->fetch(url, &got);
    std::free(url);
    if (fetched && got.html) {
      *answer = got;
      return IframeBody::kFetched;
    }
    if (fetched) s->forget(got.result);
  }
  if (tried == 0) return IframeBody::kNone;
  s->report(MessageKey::kDownloadErr);
  return IframeBody::kFailed;
}
