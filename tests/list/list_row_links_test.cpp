// The delete link of one list row: found by its text, image alt or title, inside the
// row of the given node only.
#include "mq/list/list_row_links.h"

#include <gtest/gtest.h>

#include <string>

#include "mq/html/html_queries.h"
#include "mq/text/regex.h"
#include "tests/list/list_fixture.h"

namespace {

struct LinkCase {
  const char* name;
  // Cell markup that the test puts between the row's tr tags. It must hold a link with href m,
  // since the search for the message node asserts that it finds one.
  std::string row;
  const char* href;   // of the link found; null: none
};

TEST(RowLinks, TheRowsOwnDeleteLink) {
  const LinkCase cases[] = {
      {"text", "<td><a href=m>Hi</a></td><td><a href=d>Delete</a></td>", "d"},
      {"image alt", "<td><a href=m>Hi</a></td><td><a href=d><img src=x alt=delete></a></td>", "d"},
      {"image title", "<td><a href=m>Hi</a></td><td><a href=d><img src=x title=Remove></a></td>",
       "d"},
      {"link title", "<td><a href=m>Hi</a></td><td><a href=d title=\"Delete message\"><img src=x>"
                     "</a></td>", "d"},
      {"the message link is never taken", "<td><a href=m>Delete me</a></td>", nullptr},
      {"another action only", "<td><a href=m>Hi</a></td><td><a href=r>Reply</a></td>", nullptr},
      {"inside a nested table of the row",
       "<td><a href=m>Hi</a></td><td><table><tr><td><a href=d>Delete</a></td></tr></table></td>",
       "d"},
  };
  // "Delete me" matches this pattern too, so the case expecting null for it shows that the message
  // link is left out by its node, not by its text. The alt=delete case needs matching that ignores
  // case.
  Regex* del = compileRegex(u"^\\W*(Delete|Remove)");
  ASSERT_TRUE(del);
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The next row's delete link belongs to the next row only.
    auto doc = parsePage("<table><tr><td>Date</td></tr><tr>" + c.row +
                         "</tr><tr><td><a href=m2>Next</a></td><td><a href=other>Delete</a></td>"
                         "</tr></table>");
    int32_t message = -1;
    for (int32_t i = 0; i < doc->nodeCount && message < 0; ++i) {
      // An anchor without an href gives null here, which must be tested before a string is built
      // from it.
      const WChar* href = doc->nodes[i].tag == kTagA ? attributeValueAt(doc.get(), i, kAttrHref)
                                                     : nullptr;
      if (href && std::u16string(href) == u"m") message = i;
    }
    ASSERT_GE(message, 0);
    // The following row holds a matching link in each case, so a search that leaves the row would
    // return href "other", or a node where -1 is expected.
    int32_t found = rowLinkMatching(doc.get(), message, message, del);
    if (!c.href) {
      EXPECT_EQ(found, -1);
      continue;
    }
    ASSERT_GE(found, 0);
    // Copying unit by unit into a narrow string is exact here because the hrefs in the cases are
    // plain ASCII.
    std::u16string href(attributeValueAt(doc.get(), found, kAttrHref));
    EXPECT_EQ(std::string(href.begin(), href.end()), c.href);
  }
  // The text matches, but the link stands in no table row, so the result is -1. The temporary
  // document lives until the whole statement ends.
  EXPECT_EQ(rowLinkMatching(parsePage("<a href=d>Delete</a>").get(), 0, -1, del), -1);
  freeRegex(del);
}

}  // namespace
