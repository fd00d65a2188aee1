/*
 * Plays the web site for the mail composer from memory. load parses the message page, and fetches
 * resolve a link against the page or child URL, look the result up among the registered answers
 * and write it to a scratch file. Those files stay in a live set until they are forgotten or the
 * source is destroyed. The child document is a second page with its own URL, used to walk through
 * download pages and frames without losing the message page; following a page link replaces the
 * message page itself.
 */
#include "tests/mail/fixture_source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mq/core/url_resolve.h"
#include "mq/html/html_parser.h"
#include "mq/html/html_queries.h"
#include "mq/text/regex.h"
#include "pgf/fetch_result.h"


// Expects valid UTF-8. The lead byte gives the number of further bytes, and each adds six bits: E4
// BC 9A starts as 4, becomes 0x13C and ends as 0x4F1A.
std::u16string utf8ToUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    uint32_t cp = c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    i += 1 + extra;
    // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which gives D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // A high surrogate is joined with the unit after it, and ++i steps over that unit so it is not
    // encoded a second time.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size())
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | cp >> 18);
      out += char(0x80 | (cp >> 12 & 0x3F));
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool parseFixturePage(HtmlDocument* doc, const std::string& html) {
  NoScriptHost host;
  std::u16string text = utf8ToUtf16(html);
  if (!parseHtmlText(doc, text.c_str(), &host)) return false;
  runTablePass(doc);
  return true;
}

// Returns kNoFile on failure and leaves no partial file behind. An empty charset or headers string
// means that its section is not written.
FileID makeResultFile(const std::string& body, const std::string& contentType,
                      const std::string& charset, const std::string& url,
                      const std::string& headers) {
  FileID id = kNoFile;
  FILE* f = createScratchFile(&id);
  if (!f) return kNoFile;
  FetchResultHeader h;
  h.words[0] = 200;
  // The header is written first to hold its place at the start. Each append gets h by pointer, and
  // the last write stores the finished header over the first. The && chain stops at the first
  // failure.
  bool ok = writeResultHeader(f, h) &&
            appendResultSection(f, &h, kSectionBody, body.data(), body.size(), false) &&
            appendResultSection(f, &h, kSectionUrl, url.data(), url.size(), true) &&
            appendResultSection(f, &h, kSectionContentType, contentType.data(),
                                contentType.size(), true) &&
            (charset.empty() ||
             appendResultSection(f, &h, kSectionCharset, charset.data(), charset.size(), true)) &&
            (headers.empty() ||
             appendResultSection(f, &h, kSectionHeaders, headers.data(), headers.size(), true)) &&
            writeResultHeader(f, h);
  // An empty body has its section set to 0, 0 and the header is written once more to record that.
  if (body.empty()) h.setSection(kSectionBody, 0, 0), ok = ok && writeResultHeader(f, h);
  std::fclose(f);
  if (!ok) {
    deleteScratchFile(id);
    return kNoFile;
  }
  return id;
}

FixtureSource::FixtureSource() : cache_(createCharsetCache()) {}

// Results that the caller never gave to forget are deleted here, along with the compiled patterns
// and the charset cache.
FixtureSource::~FixtureSource() {
  for (Regex*& r : patterns_) freeRegex(r);
  freeRegex(attachPage_);
  freeRegex(htmlBody_);
  for (FileID id : live_) deleteScratchFile(id);
  destroyCharsetCache(cache_);
}

// A null charset is kept as an empty string, which pageCharset turns back into null. Patterns and
// answers are left alone, so they still hold after followPageLink loads another page.
bool FixtureSource::load(const std::string& url, const std::string& html, const char* charset) {
  page_ = std::make_unique<HtmlDocument>();
  pageUrl_ = utf8ToUtf16(url);
  charset_ = charset ? charset : "";
  return parseFixturePage(page_.get(), html);
}

// Frees the slot's old pattern first; null text leaves the slot empty.
void FixtureSource::setPattern(DictionarySlot slot, const char16_t* text) {
  freeRegex(patterns_[slot]);
  patterns_[slot] = text ? compileRegex(text) : nullptr;
}

void FixtureSource::setAttachPagePattern(const char16_t* text) {
  freeRegex(attachPage_);
  attachPage_ = text ? compileRegex(text) : nullptr;
}

void FixtureSource::setHtmlBodyPattern(const char16_t* text) {
  freeRegex(htmlBody_);
  htmlBody_ = text ? compileRegex(text) : nullptr;
}

// The caller frees the list. Null comes back without a pattern or page, and for a page with no
// nodes, where the last index would be -1.
HitList* FixtureSource::labelHits(DictionarySlot slot) {
  if (!patterns_[slot] || !page_ || page_->nodeCount == 0) return nullptr;
  return findTexts(page_.get(), patterns_[slot], 0, page_->nodeCount - 1, true);
}

// Common path of all fetches. The URL is noted in fetched before the lookup, so attempts without
// an answer are listed too. On success the file joins live_, and urls_ remembers its URL so that
// the page loaders can find the body again.
bool FixtureSource::fetchFrom(const std::u16string& base, const WChar* ref, MailAnswer* answer) {
  WChar* url = resolveUrl(base.c_str(), ref);
  if (!url) return false;
  std::string key = utf16ToUtf8(url);
  std::free(url);
  fetched.push_back(key);
  auto it = answers_.find(key);
  if (it == answers_.end()) return false;
  const FixtureAnswer& a = it->second;
  auto headers = headers_.find(key);
  FileID id = makeResultFile(a.body, a.contentType, a.charset, key,
                             headers == headers_.end() ? std::string() : headers->second);
  if (!id) return false;
  live_.insert(id);
  urls_[id] = key;
  answer->result = id;
  // A prefix test, so "text/html; charset=UTF-8" counts as HTML too.
  answer->html = it->second.contentType.rfind("text/html", 0) == 0;
  return true;
}

bool FixtureSource::fetch(const WChar* url, MailAnswer* answer) {
  return fetchFrom(pageUrl_, url, answer);
}

// Deletes only files still in live_, so forgetting the same result twice does no harm.
void FixtureSource::forget(FileID result) {
  if (live_.erase(result)) deleteScratchFile(result);
}

// Replaces the message page and its URL with the linked one but keeps the current charset label.
// If there is no href, no answer or no HTML, the current page stays.
bool FixtureSource::followPageLink(int32_t node) {
  const WChar* href = attributeValueAt(page_.get(), node, kAttrHref);
  MailAnswer a;
  if (!href || !fetchFrom(pageUrl_, href, &a) || !a.html) return false;
  std::string body = answers_[urls_[a.result]].body, url = urls_[a.result];
  forget(a.result);
  return load(url, body, charset_.c_str());
}

// Starts with an empty document at the message page's URL, so relative links resolve as they do
// there until a page is loaded.
bool FixtureSource::openChild() {
  child_ = std::make_unique<HtmlDocument>();
  childUrl_ = pageUrl_;
  return true;
}

void FixtureSource::closeChild() { child_.reset(); }

// With fromChild set, node is an index into the child document, which must be open, and the link
// resolves against the child's URL.
bool FixtureSource::followIntoChild(int32_t node, bool fromChild, MailAnswer* answer) {
  const HtmlDocument* doc = fromChild ? child_.get() : page_.get();
  const WChar* href = attributeValueAt(doc, node, kAttrHref);
  return href && fetchFrom(fromChild ? childUrl_ : pageUrl_, href, answer);
}

// Uses up the answer: its file is deleted even if parsing then fails and null is returned. Moving
// childUrl_ lets the next relative link resolve against the new page.
const HtmlDocument* FixtureSource::loadIntoChild(const MailAnswer& answer) {
  std::string url = urls_[answer.result];
  std::string body = answers_[url].body;
  forget(answer.result);
  child_ = std::make_unique<HtmlDocument>();
  childUrl_ = utf8ToUtf16(url);
  return parseFixturePage(child_.get(), body) ? child_.get() : nullptr;
}

// Walks back from the button to the nearest form node before it. A form without an action ends the
// search with false; an earlier form is not tried.
bool FixtureSource::clickInChild(int32_t node, MailAnswer* answer) {
  // The button's form action is where the click goes.
  for (int32_t i = node; i >= 0; --i)
    if (child_->nodes[i].tag == kTagForm) {
      const WChar* action = attributeValueAt(child_.get(), i, kAttrAction);
      return action && fetchFrom(childUrl_, action, answer);
    }
  return false;
}

bool FixtureSource::fetchChildFrame(const WChar* url, MailAnswer* answer) {
  return fetchFrom(childUrl_, url, answer);
}

// Cc, Reply-To and To require a colon, ASCII or full-width, after the label, while date, sender
// and subject match the bare word at the start. The attachment page and HTML body patterns are not
// set here.
void setDefaultPatterns(FixtureSource* s) {
  s->setPattern(kSlotAttach, u"(Attachment|Attached|File|添付)");
  s->setPattern(kSlotCc, u"^\\s*(Cc|Carbon copy|同報|写し)\\s*[:：]");
  s->setPattern(kSlotDate, u"^\\s*(Date|Received|Sent|日付|日時|受信日時|送信日時)");
  s->setPattern(kSlotFileDownload, u"(Download|Save|ダウンロード|保存)");
  s->setPattern(kSlotFrom, u"^\\s*(From|Sender|差出人|送信者|送信元)");
  s->setPattern(kSlotHtmlMail,
               u"(HTML view|Show HTML|View as HTML|HTML表示|HTML形式で表示)");
  s->setPattern(kSlotReplyTo, u"^\\s*(Reply-To|返信先)\\s*[:：]");
  s->setPattern(kSlotSubject, u"^\\s*(Subject|Title|件名|題名)");
  s->setPattern(kSlotTo, u"^\\s*(To|宛先)\\s*[:：]");
  s->setPattern(kSlotDownload, u"(Download|ダウンロード)");
}
