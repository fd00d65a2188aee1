// Rows read again and the unique ids of rows that look alike: what makes two rows one
// message (the link target, the list page file), and the ids equal rows get.
#include "mq/list/list_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/crc32.h"
#include "mq/list/list_limits.h"
#include "mq/list/list_pages.h"
#include "tests/common/test_dir.h"
#include "tests/list/list_fixture.h"

namespace {

// A row by its page, its texts (one word standing for the check values) and its link
// target (one word standing for both hashes).
struct Row {
  FileID page;
  uint32_t texts, target;
};

ListRecord record(const Row& r, int32_t link) {
  return ListRecord{{r.texts, r.texts * 7}, -1, link, r.page, {r.target, r.target * 3}};
}

std::vector<ListRecord> records(const std::vector<Row>& rows) {
  std::vector<ListRecord> out;
  for (size_t i = 0; i < rows.size(); ++i) out.push_back(record(rows[i], int32_t(i)));
  return out;
}

// The indexes (link words) of the rows kept.
std::vector<int32_t> kept(const std::vector<Row>& rows) {
  std::vector<ListRecord> r = records(rows);
  dropRepeatedRows(&r);
  std::vector<int32_t> out;
  for (const ListRecord& x : r) out.push_back(x.link);
  return out;
}

struct DropCase {
  const char* name;
  std::vector<Row> rows;
  std::vector<int32_t> kept;
};

TEST(RepeatedRows, WhatMakesTwoRowsOneMessage) {
  const std::vector<DropCase> cases = {
      {"equal texts, other link targets: four mails", {{1, 5, 1}, {1, 5, 2}, {1, 5, 3}, {1, 5, 4}},
       {0, 1, 2, 3}},
      {"equal texts across pages, other targets", {{1, 5, 1}, {1, 6, 2}, {2, 5, 3}, {2, 6, 4}},
       {0, 1, 2, 3}},
      {"the last page answered again (targets met again)",
       {{1, 1, 1}, {1, 2, 2}, {2, 3, 3}, {2, 4, 4}, {3, 3, 3}, {3, 4, 4}}, {0, 1, 2, 3}},
      {"last page again over equal rows", {{1, 5, 1}, {1, 5, 2}, {2, 5, 3}, {3, 5, 2}, {3, 5, 3}},
       {0, 1, 2}},
      {"a row met again on its own page", {{1, 1, 1}, {1, 2, 2}, {1, 1, 1}}, {0, 1}},
      {"one target, other texts: not the same row", {{1, 1, 9}, {1, 2, 9}}, {0, 1}},
      {"the same list page file read again", {{1, 1, 1}, {2, 2, 2}, {1, 3, 3}, {1, 4, 4}},
       {0, 1}},
      {"a page file met again only after a new page", {{1, 1, 1}, {1, 2, 2}, {2, 3, 3}, {1, 4, 4},
                                                       {2, 5, 5}},
       {0, 1, 2}},
      {"nothing", {}, {}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kept(c.rows), c.kept);
  }
}

TEST(RepeatedRows, SameRowNeedsTextsAndTarget) {
  ListRecord a = record({1, 5, 1}, 3);
  ListRecord b = record({2, 5, 1}, 8);   // another page and node: still the same row
  EXPECT_TRUE(sameListRow(a, b));
  b.target[1] ^= 1;
  EXPECT_FALSE(sameListRow(a, b));
  b = a;
  b.check[1] ^= 1;
  EXPECT_FALSE(sameListRow(a, b));
}

RowId checkOf(const ListRecord& r) { return RowId{{r.check[0], r.check[1]}}; }
std::pair<uint32_t, uint32_t> key(const RowId& id) { return {id.word[0], id.word[1]}; }
bool operator==(const RowId& a, const RowId& b) { return key(a) == key(b); }

// How many of the ids differ from each other.
size_t distinctIds(const std::vector<RowId>& ids) {
  std::set<std::pair<uint32_t, uint32_t>> distinct;
  for (const RowId& id : ids) distinct.insert(key(id));
  return distinct.size();
}

RowId occurrence(const ListRecord& r, const std::u16string& suffix) {
  return RowId{{rawCrc32Wide(suffix.data(), suffix.size(), r.check[0]),
                rawCrc32Wide(suffix.data(), suffix.size(), r.check[1])}};
}

struct IdCase {
  const char* name;
  std::vector<Row> rows;
  // Per row: "" keeps its check values, else the suffix its check values continue with.
  std::vector<std::u16string> suffix;
};

TEST(RowIds, EqualRowsGetDistinctStableIds) {
  const std::vector<IdCase> cases = {
      {"distinct rows keep their ids", {{1, 1, 1}, {1, 2, 2}, {2, 3, 3}}, {u"", u"", u""}},
      {"four equal rows", {{1, 5, 1}, {1, 5, 2}, {1, 5, 3}, {2, 5, 4}}, {u"", u"#2", u"#3", u"#4"}},
      {"equal rows among others", {{1, 1, 1}, {1, 5, 2}, {1, 2, 3}, {1, 5, 4}, {2, 1, 5}},
       {u"", u"", u"", u"#2", u"#2"}},
      {"ten and more", std::vector<Row>(11, Row{1, 5, 0}),
       {u"", u"#2", u"#3", u"#4", u"#5", u"#6", u"#7", u"#8", u"#9", u"#10", u"#11"}},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ListRecord> rows = records(c.rows);
    std::vector<RowId> ids = uniqueRowIds(rows);
    ASSERT_EQ(ids.size(), rows.size());
    EXPECT_EQ(distinctIds(ids), ids.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      RowId expected = c.suffix[i].empty() ? checkOf(rows[i]) : occurrence(rows[i], c.suffix[i]);
      EXPECT_TRUE(ids[i] == expected) << i;
    }
    // The next session lists the same rows: the same ids.
    std::vector<RowId> again = uniqueRowIds(records(c.rows));
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(again[i] == ids[i]) << "unstable " << i;
  }
}

TEST(RowIds, AnOccurrenceIdNeverTakesAnotherRowsId) {
  // A later row whose check values are what the second equal row would get: it keeps
  // them (a first occurrence), and the second equal row moves on to "#3".
  std::vector<ListRecord> rows = records({{1, 5, 1}, {1, 5, 2}, {1, 9, 3}});
  RowId second = occurrence(rows[1], u"#2");
  rows[2].check[0] = second.word[0];
  rows[2].check[1] = second.word[1];
  std::vector<RowId> ids = uniqueRowIds(rows);
  EXPECT_TRUE(ids[0] == checkOf(rows[0]));
  EXPECT_TRUE(ids[1] == occurrence(rows[1], u"#3"));
  EXPECT_TRUE(ids[2] == second);
}

class RowTargets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ScratchDir::open("LRTEST")); }
  static void TearDownTestSuite() { ScratchDir::close(); }

  static std::vector<ListRecord> read(FILE* f) {
    std::vector<ListRecord> out;
    std::rewind(f);
    for (ListRecord r; readListRecord(f, &r);) out.push_back(r);
    std::fclose(f);
    return out;
  }
  // The records of one list page shown at url.
  static std::vector<ListRecord> parse(const std::string& rows, const std::u16string& url) {
    FixtureSession s;
    s.url = url;
    s.addPage(std::string("<table><tr><td>Date</td><td>From</td><td>Subject</td></tr>") + rows +
              "</table>");
    FILE* f = std::tmpfile();
    int32_t start = -1, end = -1;
    EXPECT_TRUE(parseListPage(&s, f, &start, &end));
    return read(f);
  }
  static std::string row(const std::string& link) {
    return "<tr><td>07 Mar 2024</td><td>Robot</td><td><a " + link + ">Daily report</a></td></tr>";
  }
};

TEST_F(RowTargets, TheResolvedLinkTellsEqualRowsApart) {
  std::vector<ListRecord> r =
      parse(row("href=\"msg?id=1\"") + row("href=\"http://mail.example/box/msg?id=1\"") +
                row("href=\"/box/msg?id=1\"") + row("href=\"msg?id=2\"") +
                row("href=\"#\" onclick=\"open(3)\"") + row("href=\"#\" onclick=\"open(4)\""),
            u"http://mail.example/box/list?start=0");
  ASSERT_EQ(r.size(), 6u);
  for (const ListRecord& x : r) {
    EXPECT_EQ(x.check[0], r[0].check[0]);
    EXPECT_EQ(x.check[1], r[0].check[1]);
  }
  EXPECT_TRUE(sameListRow(r[0], r[1]));   // relative and absolute: one URL
  EXPECT_TRUE(sameListRow(r[0], r[2]));
  EXPECT_FALSE(sameListRow(r[0], r[3]));
  EXPECT_FALSE(sameListRow(r[4], r[5]));  // one href, other scripts
  EXPECT_FALSE(sameListRow(r[3], r[4]));
  dropRepeatedRows(&r);
  ASSERT_EQ(r.size(), 4u);
  std::vector<RowId> ids = uniqueRowIds(r);
  EXPECT_EQ(ids[0].word[0], r[0].check[0]);   // the first keeps the id of its texts
  EXPECT_EQ(ids[0].word[1], r[0].check[1]);
  EXPECT_EQ(distinctIds(ids), 4u);
}

TEST_F(RowTargets, WithoutAPageUrlTheHrefCountsAsWritten) {
  std::vector<ListRecord> r = parse(row("href=m1") + row("href=m1") + row("href=m2"), u"");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(sameListRow(r[0], r[1]));
  EXPECT_FALSE(sameListRow(r[0], r[2]));
}

TEST_F(RowTargets, LongTargetsCountWithTheirFirstUnitsOnly) {
  std::string stem(kMaxLinkTargetUnits, 'x');
  std::vector<ListRecord> r = parse(row("href=\"" + stem + "1\"") + row("href=\"" + stem + "2\"") +
                                        row("href=\"" + stem.substr(1) + "3\""),
                                    u"");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(sameListRow(r[0], r[1]));
  EXPECT_FALSE(sameListRow(r[0], r[2]));
}

TEST_F(RowTargets, RecordsKeepTheTargetOnDisk) {
  ListRecord r = record({7, 5, 0x89ABCDEFu}, 12);
  FILE* f = std::tmpfile();
  ASSERT_TRUE(writeListRecord(f, r));
  EXPECT_EQ(std::ftell(f), long(kListRecordBytes));
  std::vector<ListRecord> back = read(f);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(sameListRow(back[0], r));
  EXPECT_EQ(back[0].target[0], r.target[0]);
  EXPECT_EQ(back[0].target[1], r.target[1]);
  EXPECT_EQ(back[0].link, 12);
  EXPECT_EQ(back[0].page, 7u);
}

// A site that answers a position past the end with its last page again, over a mailbox
// of equal rows: every mail once.
TEST_F(RowTargets, ListingOfEqualRowsWithTheLastPageAgain) {
  FixtureSession s;
  s.url = u"http://mail.example/box/list";
  s.addPage("<br><a href=p1>Inbox</a><br>");
  s.inbox = 1;
  auto page = [](int first, const std::string& next) {
    std::string rows;
    for (int k = first; k < first + 3; ++k) rows += row("href=\"p9?id=" + std::to_string(k) + "\"");
    return "<table><tr><td>Date</td><td>From</td><td>Subject</td></tr>" + rows + "</table>" + next;
  };
  s.addPage(page(1, "<a href=p2>Next</a>"));
  s.addPage(page(4, "<a href=p3>Next</a>"));
  s.addPage(page(4, ""));   // past the end: the last page again, as another file
  FileID file = kNoFile;
  ASSERT_TRUE(listMessages(&s, &file));
  FILE* f = openScratchFile(file, "rb");
  ASSERT_TRUE(f);
  std::vector<ListRecord> r;
  for (ListRecord x; readListRecord(f, &x);) r.push_back(x);
  std::fclose(f);
  deleteScratchFile(file);
  ASSERT_EQ(r.size(), 9u);
  dropRepeatedRows(&r);
  EXPECT_EQ(r.size(), 6u);
  std::vector<RowId> ids = uniqueRowIds(r);
  EXPECT_EQ(distinctIds(ids), 6u);
}

}  // namespace
