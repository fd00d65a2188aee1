// Message list pages as fixtures: the table geometry, the row reader and the page loop.
#include "mq/list/list_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "mq/list/list_limits.h"
#include "mq/list/list_rows.h"
#include "tests/common/test_dir.h"
#include "tests/list/list_fixture.h"

namespace {

// The words match the fixture's date, from and subject patterns, and their order fixes columns 1,
// 2 and 3, the order in which row() writes its cells.
const char kHeader[] = "<tr><td>Date</td><td>From</td><td>Subject</td></tr>";

// Only the subject is linked. The anchor holds nothing but the subject text, so the node after a
// record's link is that text, which text(link + 1) relies on.
std::string row(const std::string& date, const std::string& sender, const std::string& subject,
                const std::string& extra = "") {
  return "<tr><td>" + date + "</td><td>" + sender + "</td><td><a href=m>" + subject +
         "</a></td><td>" + extra + "</td></tr>";
}

class ListPages : public ::testing::Test {
 protected:
  // listMessages() hands its records back as a scratch file, so the scratch folder stays open for
  // the whole suite.
  static void SetUpTestSuite() { ASSERT_TRUE(ScratchDir::open("LPTEST")); }
  static void TearDownTestSuite() { ScratchDir::close(); }

  // Parses the session's current page and returns its records.
  std::vector<ListRecord> parse(const std::string& html, int32_t* start = nullptr,
                                int32_t* end = nullptr, bool* ok = nullptr) {
    FixtureSession& s = fresh();
    s.addPage(html);
    FILE* f = std::tmpfile();
    // -2 is neither a node index nor the -1 that stands for no node, so a test sees if
    // parseListPage() left an output unset.
    int32_t a = -2, b = -2;
    bool result = parseListPage(&s, f, &a, &b);
    if (start) *start = a;
    if (end) *end = b;
    if (ok) *ok = result;
    return records(f);
  }
  // Takes over f: it is read from its start, whatever the position after writing, and closed, so
  // callers must not use it again.
  static std::vector<ListRecord> records(FILE* f) {
    std::vector<ListRecord> out;
    std::rewind(f);
    ListRecord r;
    while (readListRecord(f, &r)) out.push_back(r);
    std::fclose(f);
    return out;
  }
  // Destroys the session before it, along with its documents and patterns. References from an
  // earlier fresh(), and node indexes from an earlier parse() or labels(), must not be used after
  // this call.
  FixtureSession& fresh() {
    session = std::make_unique<FixtureSession>();
    return *session;
  }
  std::u16string text(int32_t node) {
    return poolText(session->document(), session->document()->nodes[node].data);
  }
  // Runs the label search by itself, outside parseListPage(): the three patterns are searched over
  // all nodes, and the hit lists are freed here after use. Without a sender hit findLabelTable()
  // is not called and *found is false. The cells in the result are node indexes into the session's
  // page.
  LabelTable labels(const std::string& html, LabelMode mode, bool* found) {
    FixtureSession& s = fresh();
    s.addPage(html);
    const HtmlDocument* doc = s.document();
    int32_t last = doc->nodeCount - 1;
    HitList* date = findTexts(doc, s.pattern(kSlotDate), 0, last, false);
    HitList* from = findTexts(doc, s.pattern(kSlotFrom), 0, last, false);
    HitList* subject = findTexts(doc, s.pattern(kSlotSubject), 0, last, false);
    LabelTable t;
    *found = from && findLabelTable(doc, date, from, subject, mode, &t);
    freeHitList(date);
    freeHitList(from);
    freeHitList(subject);
    return t;
  }

  std::unique_ptr<FixtureSession> session;
};

TEST_F(ListPages, ColspanBeforeTheDateLabel) {
  // The colspan is written bare in the header and quoted in the data row; both must count as two
  // columns for the cells to line up with their labels.
  std::string page = "<table><tr><td colspan=2>Sort</td><td>Date</td><td>From</td>"
                     "<td>Subject</td></tr><tr><td colspan=\"2\">x</td><td>2026-01-02</td>"
                     "<td>ann</td><td><a href=m1>Hello</a></td></tr></table>";
  bool found = false;
  LabelTable t = labels(page, LabelMode::kRow, &found);
  ASSERT_TRUE(found);
  // Columns count from 1 and a cell takes as many as its colspan: Sort fills 1 and 2, so Date is
  // 3.
  EXPECT_EQ(t.column[kListDate], 3);
  EXPECT_EQ(t.column[kListSender], 4);
  EXPECT_EQ(t.column[kListSubject], 5);
  EXPECT_EQ(t.row[kListDate], 1);
  std::vector<ListRecord> r = parse(page);
  ASSERT_EQ(r.size(), 1u);
  uint32_t expected[2];
  rowCheckValues(u"2026-01-02", u"ann", u"Hello", expected);
  EXPECT_EQ(r[0].check[0], expected[0]);
  EXPECT_EQ(r[0].check[1], expected[1]);
  EXPECT_EQ(r[0].page, FixtureSession::kFirstPage);
  EXPECT_EQ(r[0].checkBox, -1);
}

TEST_F(ListPages, LabelsInNestedTablesTakeTheOuterCell) {
  std::string page = "<table><tr><td>#</td><td><table><tr><td>Date</td></tr></table></td>"
                     "<td><table><tr><td><a href=s>From</a></td></tr></table></td>"
                     "<td><table><tr><td>Subject</td></tr></table></td></tr>"
                     "<tr><td><input type=checkbox name=c1></td><td>d1</td><td>bob</td>"
                     "<td><a href=m1>Hi</a></td></tr></table>";
  bool found = false;
  LabelTable t = labels(page, LabelMode::kRow, &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(t.table, 0);
  // Inside its own small table Date would be column 1; the outer cell around it is the second,
  // after the # cell.
  EXPECT_EQ(t.column[kListDate], 2);
  EXPECT_EQ(t.column[kListSender], 3);
  EXPECT_EQ(t.column[kListSubject], 4);
  EXPECT_EQ(session->document()->nodes[t.cell[kListDate]].tag, kTagTd);
  std::vector<ListRecord> r = parse(page);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(session->document()->nodes[r[0].checkBox].tag, kTagInput);
  EXPECT_EQ(text(r[0].link + 1), u"Hi");
}

TEST_F(ListPages, EarliestLabelRowWinsAcrossTables) {
  // A row above the header puts the first table's labels in row 2; in the second table they stand
  // in row 1, which wins although it comes later in the page.
  std::string first = "<table><tr><td>top</td></tr>" + std::string(kHeader) +
                      row("d1", "a", "one") + "</table>";
  std::string second = "<table>" + std::string(kHeader) + row("d2", "b", "two") + "</table>";
  int32_t start = 0;
  std::vector<ListRecord> r = parse(first + second, &start);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(session->document()->nodes[start].tag, kTagTable);
  EXPECT_GT(start, 0);   // the second table
  EXPECT_EQ(text(r[0].link + 1), u"two");
}

struct RowCase {
  const char* name;
  std::string rows;
  std::vector<std::u16string> links;   // texts of the recorded message links
};

TEST_F(ListPages, RowReaderTable) {
  // The message link comes from the subject cell, else from the sender cell; a link further right
  // is not taken. A row without a link or without a plain date text gives no record. The anchor in
  // the row that lacks its end tag has no href and still counts.
  std::vector<RowCase> cases = {
      {"plain rows", row("d1", "a", "one") + row("d2", "b", "two"), {u"one", u"two"}},
      {"no link", "<tr><td>d1</td><td>a</td><td>one</td></tr>" + row("d2", "b", "two"), {u"two"}},
      {"empty date", row("", "a", "one"), {}},
      {"date as link", "<tr><td><a href=x>d1</a></td><td>a</td><td>one</td></tr>", {}},
      {"subject link wins",
       "<tr><td>d1</td><td><a href=mailto>ann@x</a></td><td><a href=m>subj</a></td></tr>",
       {u"subj"}},
      {"sender link when no subject link",
       "<tr><td>d1</td><td><a href=s>ann</a></td><td>plain</td></tr>", {u"ann"}},
      {"link after the subject column ignored",
       "<tr><td>d1</td><td>a</td><td>s</td><td><a href=z>zz</a></td></tr>", {}},
      {"row without /tr ends at the next row", "<tr><td>d1</td><td>a</td><td><a>one</a></td>" +
       row("d2", "b", "two"), {u"one", u"two"}},
      {"th cells count as cells",
       "<tr><th>d1</th><th>a</th><th><a href=m>one</a></th></tr>", {u"one"}},
  };
  for (const RowCase& c : cases) {
    std::vector<ListRecord> r = parse("<table>" + std::string(kHeader) + c.rows + "</table>");
    std::vector<std::u16string> got;
    for (const ListRecord& x : r) got.push_back(text(x.link + 1));
    EXPECT_EQ(got, c.links) << c.name;
  }
}

// Rows that give only the time of day under a row that names the day: each row's date
// is that day at its time, so rows of different days stay apart.
TEST_F(ListPages, GroupRowsGiveTheirDayToTimeOnlyRows) {
  struct Case { const char* name; std::string rows; std::vector<const char16_t*> dates; };
  // A group row in these cases is one cell across the columns with digits in its text and no link;
  // the class plays no part, as the Thursday row has none.
  const std::string friday = "<tr class=group_head><td colspan=3>2024-04-12, Friday</td></tr>";
  const std::string thursday = "<tr><td colspan=\"3\">11.04.2024</td></tr>";
  // The day's text, a blank and the time make the date: 10:15 under the Friday row gives
  // "2024-04-12, Friday 10:15". The next group row replaces the day, and a cell with a full date
  // keeps its own.
  const std::vector<Case> cases = {
      {"time under a day", friday + row("10:15", "a", "one"), {u"2024-04-12, Friday 10:15"}},
      {"each under its own day",
       friday + row("10:15", "a", "one") + thursday + row("9:05 pm", "b", "two"),
       {u"2024-04-12, Friday 10:15", u"11.04.2024 9:05 pm"}},
      {"a full date stays", friday + row("03/01/2024", "a", "one"), {u"03/01/2024"}},
      {"no group row", row("10:15", "a", "one"), {u"10:15"}},
      {"a wide row without digits is no group",
       "<tr><td colspan=3>Older</td></tr>" + row("10:15", "a", "one"), {u"10:15"}},
      {"a wide row with a link is no group",
       "<tr><td colspan=3><a href=x>2024-04-12</a></td></tr>" + row("10:15", "a", "one"),
       {u"10:15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ListRecord> r = parse("<table>" + std::string(kHeader) + c.rows + "</table>");
    ASSERT_EQ(r.size(), c.dates.size());
    for (size_t k = 0; k < r.size(); ++k) {
      uint32_t want[2];
      const char16_t* sender = k == 0 ? u"a" : u"b";
      const char16_t* subject = k == 0 ? u"one" : u"two";
      rowCheckValues(c.dates[k], sender, subject, want);
      EXPECT_EQ(r[k].check[0], want[0]) << k;
      EXPECT_EQ(r[k].check[1], want[1]) << k;
    }
  }
}

// A list without a date column: sender and subject suffice; rows the site shows as
// deleted (a disabled check box, or a status text matching DELETED_ROW) are left out.
TEST_F(ListPages, NoDateColumnAndDeletedRows) {
  // The two empty header cells stand over the check box and the status, so sender and subject are
  // columns 3 and 4 and the date pattern finds nothing.
  const std::string header = "<tr><th></th><th></th><th>From</th><th>Subject</th></tr>";
  auto r = [](const char* box, const char* status, const char* from, const char* subject) {
    return std::string("<tr><td><input type=checkbox name=b ") + box + "></td><td>" + status +
           "</td><td>" + from + "</td><td><a href=m>" + subject + "</a></td></tr>";
  };
  struct Case {
    const char* name;
    std::string rows;
    const char16_t* deletedMark;   // null: no DELETED_ROW pattern
    std::vector<std::u16string> links;
  };
  // A status marks a row as deleted only if a pattern is given and fits: DU fits the flag letters
  // as nothing, D, then U, while U alone has no D. With ^D$ the text Dora does not fit and the row
  // stays.
  const std::vector<Case> cases = {
      {"sender and subject", r("", "U", "Ann", "one") + r("", "", "Bob", "two"), nullptr,
       {u"one", u"two"}},
      {"linked sender", "<tr><td></td><td></td><td><a href=s>Ann</a></td><td><a href=m>one</a>"
       "</td></tr>", nullptr, {u"one"}},
      {"disabled check box", r("disabled", "D", "Ann", "one") + r("", "", "Bob", "two"),
       nullptr, {u"two"}},
      {"status marks deleted", r("", "D", "Ann", "one") + r("", "U", "Bob", "two"), u"^D$",
       {u"two"}},
      {"status without the pattern", r("", "D", "Ann", "one"), nullptr, {u"one"}},
      {"mark must match the whole text", r("", "Dora", "Ann", "one"), u"^D$", {u"one"}},
      {"flag letters", r("", "DU", "Ann", "one") + r("", "U", "Dave", "two"),
       u"^[dJU!]*D[dJU!]*$", {u"two"}},
  };
  for (const Case& c : cases) {
    FixtureSession& s = fresh();
    if (c.deletedMark) s.deletedRow = compileRegex(c.deletedMark);
    s.addPage("<table>" + header + c.rows + "</table>");
    FILE* f = std::tmpfile();
    int32_t start = -2, end = -2;
    // A missing date label alone is no failure, unlike the missing subject in LabelsFoundInPart.
    EXPECT_TRUE(parseListPage(&s, f, &start, &end)) << c.name;
    EXPECT_GE(start, 0) << c.name;
    std::vector<std::u16string> got;
    for (const ListRecord& x : records(f)) got.push_back(text(x.link + 1));
    EXPECT_EQ(got, c.links) << c.name;
  }
}

// An inbox link that opens the list on its last page: the listing goes back to the first
// page (its FIRST_PAGE link, or previous-page links) and then reads every page once.
TEST_F(ListPages, ListingStartsAtTheFirstPage) {
  struct Case {
    const char* name;
    const char16_t* firstPattern;
    int opened;                     // the page the inbox link opens
    std::vector<FileID> pages;      // list pages read, in order
  };
  const std::vector<Case> cases = {
      {"previous links", nullptr, 3, {101, 102, 103}},
      {"first-page link", u"^first", 3, {101, 102, 103}},
      {"opened on the first page", u"^first", 1, {101, 102, 103}},
      {"middle page", nullptr, 2, {101, 102, 103}},
  };
  for (const Case& c : cases) {
    FixtureSession& s = fresh();
    if (c.firstPattern) s.firstPage = compileRegex(c.firstPattern);
    // The br takes node 0, so the link is node 1, the index stored in inbox; 0 is the value inbox
    // has while no link is known.
    s.addPage("<br><a href=p" + std::to_string(c.opened) + ">Inbox</a><br>");
    s.inbox = 1;
    for (int page = 1; page <= 3; ++page) {
      std::string links;
      // Page 1 gets neither link, so there is no step back from it. Without a first-page pattern,
      // a listing opened on page 3 goes over page 2 to page 1.
      if (page > 1) links += "<a href=p1>First Page</a><a href=p" + std::to_string(page - 1) +
                             ">Previous Page</a>";
      if (page < 3) links += "<a href=p" + std::to_string(page + 1) + ">Next Page</a>";
      s.addPage("<table>" + std::string(kHeader) + row("d" + std::to_string(page), "a", "m") +
                "</table>" + links + "<br>");
    }
    FileID file = kNoFile;
    ASSERT_TRUE(listMessages(&s, &file)) << c.name;
    EXPECT_EQ(scratchFileSize(file), 3 * kListRecordBytes) << c.name;
    deleteScratchFile(file);
    // Pages passed on the way back are not recorded: opening page 3 still gives 101, 102, 103, not
    // 103 first.
    EXPECT_EQ(s.listPages, c.pages) << c.name;
  }
}

TEST_F(ListPages, UnclosedTagsEndAtThePageEnd) {
  int32_t start = -2, end = -2;
  // The br at the end is needed: text after the last tag makes no node, and the link would have no
  // text.
  std::vector<ListRecord> r =
      parse("<table><tr><td>Date<td>From<td>Subject<tr><td>d1<td>a<td><a href=m>x<br>", &start,
            &end);
  EXPECT_EQ(r.size(), 1u);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, -1);   // no "/table": the listing stops after this page
}

// Sites that link every cell of a row to the message (DATE_IN_LINK).
TEST_F(ListPages, DateInsideALinkWithTheOption) {
  const std::string page =
      "<table><tr><th>#</th><th>Date</th><th>From</th><th>Subject</th></tr>"
      "<tr><td>1.</td><td><strong><a href=m0>18&nbsp;Mar&nbsp;2024</a></strong></td>"
      "<td><a href=m0>Frank</a></td><td><a href=m0>News</a></td></tr>"
      "<tr><td>2.</td><td><a href=m1></a></td><td><a href=m1>Ann</a></td>"
      "<td><a href=m1>Empty date</a></td></tr></table>";
  EXPECT_TRUE(parse(page).empty());  // off by default: a linked date is ignored
  FixtureSession& s = fresh();
  s.linkedDates = true;
  s.addPage(page);
  FILE* f = std::tmpfile();
  int32_t start = -2, end = -2;
  ASSERT_TRUE(parseListPage(&s, f, &start, &end));
  std::vector<ListRecord> r = records(f);
  ASSERT_EQ(r.size(), 1u);       // the row without a date text still gives none
  EXPECT_EQ(text(r[0].link + 1), u"News");
  uint32_t check[2];
  rowCheckValues(u"18 Mar 2024", u"Frank", u"News", check);  // &nbsp; reads as a space
  EXPECT_EQ(r[0].check[0], check[0]);
  EXPECT_EQ(r[0].check[1], check[1]);
}

TEST_F(ListPages, HeaderOfThCells) {
  std::string page = "<table><tr><th>Date</th><th>From</th><th>Subject</th></tr>" +
                     row("d1", "a", "one") + "</table>";
  EXPECT_EQ(parse(page).size(), 1u);
}

TEST_F(ListPages, EqualRowsGiveEqualIdsAndTextsAreCut) {
  // longA and longB agree in their first 1023 characters, and longB has three more. Equal values
  // for records 3 and 4 mean that a text is cut at 1023 characters or sooner before it enters
  // them.
  std::string longA(1023, 'a'), longB = longA + "bbb";
  std::vector<ListRecord> r =
      parse("<table>" + std::string(kHeader) + row("d1", "a", "same") + row("d1", "a", "same") +
            row("d1", "b", "same") + row(longA, "a", "x") + row(longB, "a", "x") + "</table>");
  ASSERT_EQ(r.size(), 5u);
  // Two messages with the same date, sender and subject get the same pair, so the values alone do
  // not tell them apart.
  EXPECT_EQ(r[0].check[0], r[1].check[0]);
  EXPECT_EQ(r[0].check[1], r[1].check[1]);
  EXPECT_NE(r[0].check[0], r[2].check[0]);
  EXPECT_EQ(r[3].check[0], r[4].check[0]);
  // The first value runs over date, sender, subject; the second over sender first.
  uint32_t c0 = rawCrc32Wide(u"same", 4, rawCrc32Wide(u"a", 1, rawCrc32Wide(u"d1", 2)));
  // Read from the inside out: the result of one call is the start value of the next, so no
  // separator enters between the texts.
  uint32_t c1 = rawCrc32Wide(u"same", 4, rawCrc32Wide(u"d1", 2, rawCrc32Wide(u"a", 1)));
  EXPECT_EQ(r[0].check[0], c0);
  EXPECT_EQ(r[0].check[1], c1);
}

TEST_F(ListPages, LabelsFoundInPart) {
  bool ok = true;
  int32_t start = 0, end = 0;
  // No label at all: the page counts as read, with start at -1 because it holds no list, and the
  // failed flag is cleared.
  EXPECT_TRUE(parse("<p>nothing here</p><br>", &start, &end, &ok).empty());
  EXPECT_TRUE(ok);
  EXPECT_EQ(start, -1);
  EXPECT_FALSE(session->failed);
  EXPECT_EQ(session->reports,
            (std::vector<std::string>{"DATE_NOT_FOUND", "FROM_NOT_FOUND", "SUBJECT_NOT_FOUND"}));

  // Two labels out of three are worse than none: the call returns false and sets the failed flag,
  // and the report names just the label that is missing.
  parse("<table><tr><td>Date</td><td>From</td></tr></table>", &start, &end, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(session->failed);
  EXPECT_EQ(session->reports, (std::vector<std::string>{"SUBJECT_NOT_FOUND"}));

  // All three found, but in no common row: no list, and no failure.
  parse("<table><tr><td>Date</td></tr><tr><td>From</td><td>Subject</td></tr></table>", &start,
        &end, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
}

TEST_F(ListPages, TableEndAndRowEnd) {
  FixtureSession& s = fresh();
  // Node 0 is the outer table, 1 its row, 2 its first cell, 3 the text a and 4 the inner table.
  // The second row has no end tag.
  s.addPage("<table><tr><td>a<table><tr><td>b</td></tr></table></td><td>c</td></tr>"
            "<tr><td>d</td></table><br>");
  const HtmlDocument* doc = s.document();
  int32_t outerEnd = -1, innerTable = -1, lastCell = -1;
  // Runs backwards: outerEnd and lastCell keep the first match they meet, the last one in the
  // page, while innerTable is overwritten down to the lowest table node above 0.
  for (int32_t i = doc->nodeCount - 1; i >= 0; --i) {
    if (doc->nodes[i].tag == kTagEndTable && outerEnd < 0) outerEnd = i;
    if (doc->nodes[i].tag == kTagTd && lastCell < 0) lastCell = i;
    if (doc->nodes[i].tag == kTagTable && i > 0) innerTable = i;
  }
  EXPECT_EQ(tableEnd(doc, 0), outerEnd);
  EXPECT_EQ(doc->nodes[tableEnd(doc, innerTable)].tag, kTagEndTable);
  EXPECT_LT(tableEnd(doc, innerTable), outerEnd);
  EXPECT_EQ(tableEnd(doc, 1), -1);              // not a table node
  EXPECT_EQ(doc->nodes[rowEnd(doc, 2)].tag, kTagEndTr);
  EXPECT_GT(rowEnd(doc, 2), tableEnd(doc, innerTable));   // the nested row does not count
  EXPECT_EQ(rowEnd(doc, lastCell), outerEnd);   // no "/tr": the table's end
}

TEST_F(ListPages, ColumnModeForMessagePages) {
  bool found = false;
  LabelTable t = labels("<table><tr><td>From:</td><td>ann</td></tr><tr><td>Date:</td>"
                        "<td>d</td></tr><tr><td>Subject:</td><td>s</td></tr></table>",
                        LabelMode::kColumn, &found);
  ASSERT_TRUE(found);
  // In column mode the labels share a column and differ by row, here in the order From, Date,
  // Subject. The patterns are searched within the text, so the colon does not matter.
  EXPECT_EQ(t.column[kListDate], 1);
  EXPECT_EQ(t.row[kListSender], 1);
  EXPECT_EQ(t.row[kListDate], 2);
  EXPECT_EQ(t.row[kListSubject], 3);
  labels("<table><tr><td>From:</td><td>Date</td><td>Subject</td></tr></table>",
         LabelMode::kColumn, &found);
  EXPECT_FALSE(found);
  // Without date and subject hits the sender stands in for them.
  FixtureSession& s = fresh();
  s.addPage("<table><tr><td>From:</td></tr></table>");
  HitList* from = findTexts(s.document(), s.pattern(kSlotFrom), 0, s.document()->nodeCount - 1,
                            false);
  EXPECT_TRUE(findLabelTable(s.document(), nullptr, from, nullptr, LabelMode::kColumn, &t));
  // A found table does not prove that the page names a date: equal labels for date and sender show
  // that it does not.
  EXPECT_EQ(t.label[kListDate], t.label[kListSender]);
  freeHitList(from);
}

// A menu page, then `pages` inbox pages, each with one message and a next link.
void addInbox(FixtureSession* s, int pages) {
  // Call this on a session without pages: the menu must become page 0, or the targets p1, p2 and
  // so on would lead to the wrong pages.
  s->addPage("<br><a href=p1>Inbox</a><br>");
  s->inbox = 1;
  for (int k = 1; k <= pages; ++k) {
    std::string next = k < pages ? "<a href=p" + std::to_string(k + 1) + ">Next</a>" : "";
    s->addPage("<table>" + std::string(kHeader) + row("d" + std::to_string(k), "a", "m") +
               "</table>" + next + "<br>");
  }
}

TEST_F(ListPages, ListingStopsAtTheLimit) {
  // With twelve pages a limit of 10 cuts the walk although page 10 links on; a limit of 20 is not
  // reached, and the missing next link ends the walk after 12. Both count as success.
  for (int limit : {10, 20}) {
    FixtureSession& s = fresh();
    s.limit = limit;
    addInbox(&s, 12);
    FileID file = kNoFile;
    ASSERT_TRUE(listMessages(&s, &file));
    FILE* f = openScratchFile(file, "rb");
    ASSERT_TRUE(f);
    std::vector<ListRecord> r = records(f);
    deleteScratchFile(file);
    size_t expected = limit == 10 ? 10 : 12;
    EXPECT_EQ(r.size(), expected);
    EXPECT_EQ(s.listPages.size(), expected);
    EXPECT_EQ(r.back().page, FixtureSession::kFirstPage + expected);
    EXPECT_EQ(s.reports.front(), "LIST_START");
    EXPECT_EQ(s.reports.back(), "LIST_SUCCESS");
  }
}

TEST_F(ListPages, PageThatCannotBeKeptIsNotRead) {
  FixtureSession& s = fresh();
  // Pages 1 and 2 are kept; recordListPage() returns false for page 3, so its row is not read, yet
  // the listing succeeds with the two records it has.
  s.keepPages = 2;
  addInbox(&s, 5);
  FileID file = kNoFile;
  ASSERT_TRUE(listMessages(&s, &file));
  EXPECT_EQ(scratchFileSize(file), 2 * kListRecordBytes);
  deleteScratchFile(file);
}

TEST_F(ListPages, FailedPageChangesDropTheListing) {
  FixtureSession& s = fresh();
  // Starts at a value other than kNoFile, so the check below proves that a failed listing resets
  // it.
  FileID file = 7;
  EXPECT_FALSE(listMessages(&s, &file));   // no inbox link known
  EXPECT_EQ(file, kNoFile);

  FixtureSession& t = fresh();
  t.addPage("<br><a href=broken>Inbox</a><br>");
  t.inbox = 1;
  EXPECT_FALSE(listMessages(&t, &file));

  FixtureSession& v = fresh();
  v.addPage("<br><a href=p1>Inbox</a><br>");
  v.inbox = 1;
  // Page 1 reads well, then its next link fails: the whole listing is dropped with the record
  // already read, unlike at the page limit or at a page that cannot be kept.
  v.addPage("<table>" + std::string(kHeader) + row("d", "a", "m") +
            "</table><a href=broken>Next</a><br>");
  EXPECT_FALSE(listMessages(&v, &file));
  EXPECT_EQ(file, kNoFile);
}

TEST_F(ListPages, PartlyLabelledPageKeepsWhatWasRead) {
  FixtureSession& s = fresh();
  s.addPage("<br><a href=p1>Inbox</a><br>");
  s.inbox = 1;
  s.addPage("<table>" + std::string(kHeader) + row("d", "a", "m") +
            "</table><a href=p2>Next</a><br>");
  // With only one label this later page sets the failed flag, but the record of page 1 stays and
  // the call returns true. A partly labelled first page makes the listing fail instead.
  s.addPage("<table><tr><td>Date</td></tr></table><br>");
  FileID file = kNoFile;
  ASSERT_TRUE(listMessages(&s, &file));
  EXPECT_TRUE(s.failed);
  EXPECT_EQ(scratchFileSize(file), kListRecordBytes);
  deleteScratchFile(file);
}

// A dictionary key's pattern, by the definitions' lookup order, against a text.
struct PatternCase {
  const char* key;
  const char16_t* text;
  bool matches;
};

template <size_t N>
void expectPatternCases(const SettingsStore& patch, const SettingsStore& dic,
                        const std::u16string& entry, const PatternCase (&cases)[N]) {
  for (const PatternCase& c : cases) {
    WStringPtr value(lookupDictionary(patch, dic, entry, c.key));
    // The asserts end this helper only, not the test that called it: code behind the call still
    // runs.
    ASSERT_TRUE(value) << c.key;
    RegexPtr r(compileRegex(value.get()));
    ASSERT_NE(r, nullptr) << c.key;
    RegexSpan* spans = nullptr;
    // The failure message narrows the text char by char, so letters outside ASCII come out altered
    // there; the search itself uses the full text.
    EXPECT_EQ(searchRegex(r.get(), c.text, &spans, true) > 0, c.matches)
        << c.key << " " << std::string(c.text, c.text + std::u16string(c.text).size());
    freeMatch(spans);
  }
}

// The shipped definitions of the test bed's sqwebmail site: every pattern compiles, and
// each tells the site's controls from their look-alikes on the same pages.
TEST(SqwebmailPatch, PatternsTellTheControlsApart) {
  const char* source = std::getenv("SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  SettingsStore patch, dic;
  // dic is left empty, so the values looked up here can come only from this patch file.
  ASSERT_TRUE(patch.load((std::string(source) + "/data/def/patch/sqwebmail.localhost.ini").c_str()));
  const std::u16string entry = u"sqwebmail.localhost";
  bool on = false;
  EXPECT_TRUE(readFlag(patch, dic, entry, "DATE_IN_LINK", &on) && on);
  // Reset, so that the true from the first flag cannot pass for the second.
  on = false;
  EXPECT_TRUE(readFlag(patch, dic, entry, "DISABLE_QLOGIN", &on) && on);
  // The look-alikes share words with the control: Download Message contains Download, and Next
  // Message begins like Next Page, so a pattern must look beyond the first word.
  const PatternCase cases[] = {
      {"ATTACH", u"Download", true},         {"ATTACH", u"Download Message", false},
      {"ATTACH", u"Forward As Attachment", false}, {"DOWNLOAD", u"Download", true},
      {"FILE_DOWNLOAD", u"Download Message", false}, {"DELETE", u"Delete", true},
      {"DELETE", u"Delete folder", false},   {"MOVE", u"Go", true},
      {"NEXT_PAGE", u"Next Page", true},     {"NEXT_PAGE", u"Next Message", false},
      {"PREVIOUS_PAGE", u"Prev Page", true}, {"PREVIOUS_PAGE", u"Previous Message", false},
  };
  expectPatternCases(patch, dic, entry, cases);
}

// The shipped dictionary's control words: each takes its control's texts and never a
// word inside another word.
TEST(ShippedDictionary, ControlWordsAreNotTakenFromOtherWords) {
  const char* dist = std::getenv("DIST");
  ASSERT_NE(dist, nullptr);
  SettingsStore patch, dic;
  ASSERT_TRUE(dic.load((std::string(dist) + "/def/dic.ini").c_str()));
  const std::u16string entry = u"example.org";
  // The false cases hold a control's word within a longer one (Renewer, Nextcloud, Undelete,
  // Remove) or beside words that change its meaning (Previous message, Empty Trash). Numbers and
  // signs around a word, as in Trash (3), must not prevent a match.
  const PatternCase cases[] = {
      {"PREVIOUS_PAGE", u"Previous", true},       {"PREVIOUS_PAGE", u"Previous page", true},
      {"PREVIOUS_PAGE", u"\u00AB Prev", true},    {"PREVIOUS_PAGE", u"< Previous 10", true},
      {"PREVIOUS_PAGE", u"Newer", true},          {"PREVIOUS_PAGE", u"\u524D\u3078", true},
      {"PREVIOUS_PAGE", u"Preview", false},       {"PREVIOUS_PAGE", u"Previous message", false},
      {"PREVIOUS_PAGE", u"Print preview", false}, {"PREVIOUS_PAGE", u"Renewer", false},
      {"NEXT_PAGE", u"Next page", true},          {"NEXT_PAGE", u"Next \u00BB", true},
      {"NEXT_PAGE", u"Older", true},              {"NEXT_PAGE", u"Next 10 messages", true},
      {"NEXT_PAGE", u"\u6B21\u306E20\u4EF6", true},
      {"NEXT_PAGE", u"Nextcloud", false},         {"NEXT_PAGE", u"Next message", false},
      {"DELETE", u"Delete", true},                {"DELETE", u"Delete selected", true},
      {"DELETE", u"Undelete", false},             {"MOVE", u"Move to", true},
      {"MOVE", u"Remove", false},                 {"TRASH", u"Trash (3)", true},
      {"TRASH", u"Empty Trash", false},
  };
  expectPatternCases(patch, dic, entry, cases);
  // On a page with both, the previous-page link is the one found.
  auto doc = parsePage("<a href=\"v\">Preview</a> <a href=\"p\">Previous</a>");
  WStringPtr previous(lookupDictionary(patch, dic, entry, "PREVIOUS_PAGE"));
  RegexPtr r(compileRegex(previous.get()));
  OwnedHits links(findLinksByText(doc.get(), r.get(), 0, doc->nodeCount - 1));
  // A lower score than the other link's would not do: Preview must give no hit at all.
  ASSERT_EQ(links.count(), 1);
  EXPECT_EQ(std::u16string(attributeValueAt(doc.get(), links[0].node, kAttrHref)), u"p");
}

TEST(ListPageLimit, SettingWithinBounds) {
  TestDir dir;
  struct Case {
    const char* ini;
    // Values out of range move to the nearest bound, 0 to 1 and 100000 to kMaxListPagesLimit; a
    // missing value or one that is no number gives 10.
    int limit;
  } cases[] = {{"", 10}, {"MAX_LIST_PAGES=20", 20}, {"MAX_LIST_PAGES=0", 1},
               {"MAX_LIST_PAGES=100000", kMaxListPagesLimit}, {"MAX_LIST_PAGES=x", 10}};
  for (const Case& c : cases) {
    dir.write("mq.ini", std::string("[generic]\r\n") + c.ini + "\r\n");
    SettingsStore settings;
    ASSERT_TRUE(settings.load(dir.file("mq.ini").c_str()));
    EXPECT_EQ(listPageLimit(&settings), c.limit) << c.ini;
  }
  EXPECT_EQ(listPageLimit(nullptr), kDefaultListPages);
}

}  // namespace

TEST_F(ListPages, FirstPageWithoutLabelTableIsAnErrorButAnEmptyInboxIsNot) {
  // The labels decide, not the number of rows: a header with all three labels and no message is an
  // empty inbox, while no labels, or two of three, on the first page make listMessages() fail.
  struct Case {
    const char* inbox;
    bool listed;
  } cases[] = {
      {"<p>Your session has expired.</p><a href=./>Log in again</a>", false},
      {"<form><input type=password name=p></form>", false},
      {"<table><tr><td>Date</td><td>From</td></tr></table>", false},   // partly labelled
      {"<table><tr><td>Date</td><td>From</td><td>Subject</td></tr></table>", true},
  };
  for (const Case& c : cases) {
    FixtureSession& s = fresh();
    s.addPage("<br><a href=p1>Inbox</a><br>");
    s.inbox = 1;
    s.addPage(c.inbox);
    FileID file = kNoFile;
    EXPECT_EQ(listMessages(&s, &file), c.listed) << c.inbox;
    if (c.listed) {
      // An empty inbox still yields a scratch file, of 0 bytes, which the caller has to delete.
      EXPECT_EQ(scratchFileSize(file), 0u);
      deleteScratchFile(file);
    } else {
      EXPECT_EQ(file, kNoFile);
      EXPECT_EQ(s.reports.back(), "LIST_NOT_FOUND") << c.inbox;
    }
  }
}
