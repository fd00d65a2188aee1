// A ListSession over fixture pages parsed from text: page k has FileID 100 + k, page 0
// is the menu page, and a link "href=pN" leads to page N ("href=broken" fails).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mq/html/html_parser.h"
#include "mq/list/list_pages.h"
#include "mq/text/regex.h"

// Each char of html becomes one UTF-16 unit, so pages are written in ASCII, with entities for
// other characters.
inline std::unique_ptr<HtmlDocument> parsePage(const std::string& html) {
  auto doc = std::make_unique<HtmlDocument>();
  NoScriptHost host;
  std::u16string text(html.begin(), html.end());
  parseHtmlText(doc.get(), text.c_str(), &host);
  runTablePass(doc.get());
  return doc;
}

class FixtureSession : public ListSession {
 public:
  static constexpr FileID kFirstPage = 100;

  FixtureSession() {
    const char16_t* sources[] = {u"date", u"from|sender", u"subject", u"next", u"^prev"};
    DictionarySlot slots[] = {kSlotDate, kSlotFrom, kSlotSubject, kSlotNextPage,
                              kSlotPreviousPage};
    // The arrays run in parallel: sources[k] is compiled for slots[k], so a new slot needs an
    // entry in both and a higher loop bound.
    for (int k = 0; k < 5; ++k) patterns_[slots[k]] = compileRegex(sources[k]);
  }
  ~FixtureSession() override {
    for (auto& p : patterns_) freeRegex(p.second);
    freeRegex(firstPage);
    freeRegex(deletedRow);
  }
  void addPage(const std::string& html) { pages_.push_back(parsePage(html)); }

  // Gives the page that showFile() or followLink() chose last. As shown_ starts at 0, at least one
  // addPage() must come first.
  const HtmlDocument* document() override { return pages_[shown_].get(); }
  FileID currentPage() override { return kFirstPage + FileID(shown_); }
  const WChar* pageUrl() override { return url.empty() ? nullptr : url.c_str(); }
  const Regex* pattern(DictionarySlot slot) override {
    auto it = patterns_.find(slot);
    return it == patterns_.end() ? nullptr : it->second;
  }
  void report(MessageKey key) override { reports.push_back(messageKeyName(key)); }
  void setFailed(bool f) override { failed = f; }
  FileID menuPage() override { return kFirstPage; }
  uint32_t inboxLink() override { return inbox; }
  bool showFile(FileID page) override {
    if (page < kFirstPage || page - kFirstPage >= pages_.size()) return false;
    shown_ = page - kFirstPage;
    return true;
  }
  // Reads the digits behind the p: for p12 target goes to 1, then to 1 * 10 + 2 = 12. A missing
  // href, another first letter or a number past the last page returns false and leaves the shown
  // page as it was.
  bool followLink(int32_t node) override {
    const WChar* href = attributeValueAt(document(), node, kAttrHref);
    if (!href || href[0] != u'p') return false;
    size_t target = 0;
    for (const WChar* p = href + 1; *p >= u'0' && *p <= u'9'; ++p) target = target * 10 + (*p - u'0');
    if (target >= pages_.size()) return false;
    shown_ = target;
    return true;
  }
  // The first hit with an href decides; if following it fails, no later hit is tried.
  bool followFirstLink(const HitList* hits) override {
    for (int32_t k = 0; hits && k < hits->count(); ++k)
      if (attributeValueAt(document(), (*hits)[k].node, kAttrHref)) return followLink((*hits)[k].node);
    return false;
  }
  // The page is noted before the count is compared: with keepPages at 2, the third call returns
  // false though listPages then holds three.
  bool recordListPage(FileID page) override {
    listPages.push_back(page);
    return listPages.size() <= keepPages;
  }
  int maxListPages() override { return limit; }
  bool dateInLink() override { return linkedDates; }
  const Regex* firstPagePattern() override { return firstPage; }
  const Regex* deletedRowPattern() override { return deletedRow; }

  std::u16string url;   // every page's URL; empty: unknown
  uint32_t inbox = 0;
  int limit = 10;
  size_t keepPages = 1000;
  // Starts true, so a test that reads false knows that setFailed(false) was called.
  bool failed = true;
  bool linkedDates = false;
  Regex* firstPage = nullptr;    // owned
  Regex* deletedRow = nullptr;   // owned
  std::vector<std::string> reports;
  std::vector<FileID> listPages;

 private:
  std::vector<std::unique_ptr<HtmlDocument>> pages_;
  size_t shown_ = 0;
  std::map<int, Regex*> patterns_;
};
