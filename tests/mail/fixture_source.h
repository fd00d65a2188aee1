// A MailSource over fixture pages: the message page and every answer are given as
// UTF-8 HTML or raw bytes keyed by absolute URL, turned into real FetchResult files.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mq/html/html_document.h"
#include "mq/mail/mail_source.h"
#include "mq/text/charset_cache.h"

struct Regex;
struct HitList;

std::u16string utf8ToUtf16(const std::string& s);
std::string utf16ToUtf8(const std::u16string& s);

// Parses UTF-8 HTML into doc (tables marked); false when parsing fails.
bool parseFixturePage(HtmlDocument* doc, const std::string& html);
// A FetchResult file with status 200 and the given sections (raw response headers
// only when given).
FileID makeResultFile(const std::string& body, const std::string& contentType,
                      const std::string& charset, const std::string& url,
                      const std::string& headers = "");

struct FixtureAnswer {
  std::string body;
  std::string contentType = "application/octet-stream";
  std::string charset;
};

class FixtureSource : public MailSource {
 public:
  FixtureSource();
  ~FixtureSource() override;

  // The message page.
  bool load(const std::string& url, const std::string& html, const char* charset);
  void answer(const std::string& url, const FixtureAnswer& a) { answers_[url] = a; }
  // The same with raw response headers, as pgf stores them.
  void answer(const std::string& url, const FixtureAnswer& a, const std::string& headers) {
    answers_[url] = a;
    headers_[url] = headers;
  }
  void html(const std::string& url, const std::string& page) {
    answers_[url] = FixtureAnswer{page, "text/html", ""};
  }
  void setPattern(DictionarySlot slot, const char16_t* text);
  void setAttachPagePattern(const char16_t* text);
  void setHtmlBodyPattern(const char16_t* text);
  // The date, sender and subject label hits of the page (findTexts, anchored).
  HitList* labelHits(DictionarySlot slot);

  int liveResults() const { return int(live_.size()); }
  std::vector<std::string> reports, fetched, errors, notes;

  const HtmlDocument* page() override { return page_.get(); }
  const WChar* pageUrl() override { return pageUrl_.c_str(); }
  const char* pageCharset() override { return charset_.empty() ? nullptr : charset_.c_str(); }
  const Regex* pattern(DictionarySlot slot) override { return patterns_[slot]; }
  const Regex* attachPagePattern() override { return attachPage_; }
  const Regex* htmlBodyPattern() override { return htmlBody_; }
  CharsetCache* converter() override { return cache_; }
  const char* versionText() override { return "Brisomel/1.0.8"; }
  void report(MessageKey key) override { reports.push_back(messageKeyName(key)); }
  void logError(const WChar* format, std::initializer_list<LogArg> args) override {
    errors.push_back(utf16ToUtf8(formatLogMessage(format, args)));
  }
  void logInfo(const WChar* format, std::initializer_list<LogArg> args) override {
    notes.push_back(utf16ToUtf8(formatLogMessage(format, args)));
  }
  std::u16string loggableUrl(const std::u16string& url) override { return url; }
  bool fetch(const WChar* url, MailAnswer* answer) override;
  void forget(FileID result) override;
  bool followPageLink(int32_t node) override;
  bool openChild() override;
  void closeChild() override;
  bool followIntoChild(int32_t node, bool fromChild, MailAnswer* answer) override;
  const HtmlDocument* loadIntoChild(const MailAnswer& answer) override;
  bool clickInChild(int32_t node, MailAnswer* answer) override;
  bool fetchChildFrame(const WChar* url, MailAnswer* answer) override;

 private:
  bool fetchFrom(const std::u16string& base, const WChar* ref, MailAnswer* answer);

  std::unique_ptr<HtmlDocument> page_, child_;
  std::u16string pageUrl_, childUrl_;
  std::string charset_;
  std::map<std::string, FixtureAnswer> answers_;
  std::map<std::string, std::string> headers_;
  std::map<FileID, std::string> urls_;
  std::set<FileID> live_;
  Regex* patterns_[kDictionarySlots] = {};
  Regex* attachPage_ = nullptr;
  Regex* htmlBody_ = nullptr;
  CharsetCache* cache_ = nullptr;
};

// The patterns the shipped dictionary gives for English and Japanese labels.
void setDefaultPatterns(FixtureSource* source);
