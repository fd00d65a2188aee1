// Which control a deletion presses, as a table of list pages. Each control's script
// asks for a page named after it; with the script compiler but no fetch tool that
// request fails, but the session log names it, which is all these tests need (nothing
// leaves the process).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mq/agent/agent_list_session.h"
#include "mq/agent/agent_session.h"
#include "mq/list/list_rows.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_navigation.h"
#include "pgf/fetch_result.h"
#include "tests/flow/page_session.h"

namespace {

std::string input(const char* value, const char* name) {
  return std::string("<input type=\"button\" value=\"") + value +
         "\" onclick=\"location.href='pressed-" + name + "'\">";
}
std::string scriptLink(const char* text, const char* name) {
  return std::string("<a href=\"javascript:location.href='pressed-") + name + "'\">" + text + "</a>";
}

std::string listPage(const std::string& before, const std::string& after, const std::string& links) {
  return "<html><body><form name=\"list\" method=\"post\" action=\"delete\">\n" + before +
         "<table border=\"1\"><tr><th>&nbsp;</th><th>Date</th><th>From</th><th>Subject</th></tr>\n"
         "<tr><td><input type=\"checkbox\" name=\"msg0\" value=\"m0\"></td><td>01 Mar 2024</td>"
         "<td><a href=\"message?id=m0\">Carol</a></td><td><a href=\"message?id=m0\">One</a></td></tr>\n"
         "<tr><td><input type=\"checkbox\" name=\"msg1\" value=\"m1\"></td><td>02 Mar 2024</td>"
         "<td><a href=\"message?id=m1\">Dave</a></td><td><a href=\"message?id=m1\">Two</a></td></tr>\n"
         "</table>\n<select name=\"moveto\"><option value=\"Sent\">Sent</option>"
         "<option value=\"Trash\">Trash</option></select>\n" + after + "</form>\n" + links +
         "</body></html>";
}

// Two mails that the list shows alike: only their links tell them apart. Its delete
// button asks for a page named after the boxes set.
std::string equalRowsPage() {
  std::string rows;
  for (const char* id : {"m0", "m1"})
    rows += std::string("<tr><td><input type=\"checkbox\" name=\"") + id + "\" value=\"" + id +
            "\"></td><td>01 Mar 2024</td><td>Robot</td><td><a href=\"message?id=" + id +
            "\">Daily report</a></td></tr>\n";
  return std::string("<html><body><form name=\"list\" method=\"post\" action=\"delete\">\n") +
         "<input type=\"button\" value=\"Delete\" onclick=\"location.href='pressed-' + "
         "document.list.m0.checked + '-' + document.list.m1.checked\">" +
         "<table border=\"1\"><tr><th>&nbsp;</th><th>Date</th><th>From</th><th>Subject</th></tr>\n" +
         rows + "</table>\n</form>\n</body></html>";
}

class DeleteControls : public PageSessionTest {
 protected:
  // The page as the session's only list page, with a table of its rows.
  void showList(const std::string& html) {
    FileID page = show(html);
    ASSERT_TRUE(page);
    session->mailbox.listPages.assign(1, page);
    FileID list = kNoFile;
    FILE* out = createScratchFile(&list);
    ASSERT_TRUE(out);
    AgentListSession pages(*session, 1);
    int32_t start = -1, end = -1;
    EXPECT_TRUE(parseListPage(&pages, out, &start, &end));
    std::fclose(out);
    std::vector<ListRecord> rows;
    FILE* in = openScratchFile(list, "rb");
    for (ListRecord r; in && readListRecord(in, &r);) rows.push_back(r);
    if (in) std::fclose(in);
    deleteScratchFile(list);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<RowId> ids = uniqueRowIds(rows);
    session->mailbox.messages.assign(rows.size(), MessageEntry());
    for (size_t i = 0; i < rows.size(); ++i)
      session->mailbox.messages[i] = {0, kNoFile, {ids[i].word[0], ids[i].word[1]},
                                      rows[i].checkBox, rows[i].link, page, rows[i]};
  }
};

struct ControlCase {
  const char* name;
  std::string before, after, links;
  const char* pressed;   // null: no control
};

TEST_F(DeleteControls, PressesTheFirstControlInOrder) {
  const std::vector<ControlCase> cases = {
      {"delete before", input("Delete", "a"), input("Delete", "b"), "", "a"},
      {"delete after", input("Move", "c"), input("Delete", "b"), "", "b"},
      {"move before", input("Move", "c"), input("Move", "d"), scriptLink("Delete", "e"), "c"},
      {"move after", "", input("Move", "d"), scriptLink("Delete", "e"), "d"},
      {"delete link", "", "", scriptLink("Trash", "f") + scriptLink("Delete", "e"), "e"},
      {"trash link", "", "", scriptLink("Move", "g") + scriptLink("Trash", "f"), "f"},
      {"move link", "", "", scriptLink("Move", "g"), "g"},
      {"none", "", "", "<a href=\"folder?start=10\">Next</a>", nullptr},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    showList(listPage(c.before, c.after, c.links));
    session->mailbox.messages[1].flags = kMarkedForDeletion;
    EXPECT_FALSE(session->commitDeletions());   // the press cannot reach the site
    std::string text = log();
    if (c.pressed) {
      EXPECT_NE(text.find(std::string("GET http://127.0.0.1:9/pressed-") + c.pressed),
                std::string::npos) << text;
      EXPECT_EQ(session->mailbox.messages[1].flags, 0u);   // its box was set
    } else {
      EXPECT_EQ(text.find("pressed-"), std::string::npos) << text;
      EXPECT_NE(text.find("An expected link or button was not found."), std::string::npos);
    }
    EXPECT_EQ(text.find("pressed-", text.find("pressed-") + 1), std::string::npos) << "one press";
    EXPECT_EQ(session->mailbox.messages[0].flags, 0u);
  }
}

TEST_F(DeleteControls, NothingMarkedPressesNothing) {
  showList(listPage(input("Delete", "a"), "", ""));
  EXPECT_TRUE(session->commitDeletions());
  EXPECT_EQ(log().find("pressed-"), std::string::npos);
}

TEST_F(DeleteControls, AMarkedRowWithoutACheckBoxIsLeft) {
  showList(listPage(input("Delete", "a"), "", ""));
  session->mailbox.messages[1].flags = kMarkedForDeletion;
  session->mailbox.messages[1].uid[0] ^= 1;   // no row of the page is this message
  session->mailbox.messages[1].row.target[0] ^= 1;
  EXPECT_FALSE(session->commitDeletions());   // not deleted: QUIT must not say it was
  EXPECT_EQ(log().find("pressed-"), std::string::npos);
  EXPECT_NE(log().find(" - ERR - 1 message(s) marked for deletion could not be deleted on the "
                       "site."), std::string::npos) << log();
  EXPECT_EQ(session->mailbox.messages[1].flags, kMarkedForDeletion);
}

// A list without check boxes gives each row its own delete link.
std::string rowLinksPage(const std::string& link0, const std::string& link1) {
  std::string rows;
  const char* ids[] = {"30", "31"};
  const std::string links[] = {link0, link1};
  for (int k = 0; k < 2; ++k)
    rows += std::string("<tr><td>0") + char('1' + k) + " Mar 2024</td><td>Carol</td><td><a href=\"INBOX/" +
            ids[k] + "\">Mail " + ids[k] + "</a></td><td>" + links[k] + "</td></tr>\n";
  return "<html><body><table><tr><th>Date</th><th>From</th><th>Subject</th><th></th></tr>\n" +
         rows + "</table></body></html>";
}

std::string deleteLink(const char* id, const char* inner, const char* title = nullptr) {
  std::string t = title ? std::string(" title=\"") + title + "\"" : "";
  return std::string("<a href=\"INBOX/") + id + "/delete\"" + t + ">" + inner + "</a>";
}

struct RowLinkCase {
  const char* name;
  std::string page;
  const char* request;   // the delete request of the second row; null: none found
};

TEST_F(DeleteControls, RowsWithoutCheckBoxesFollowTheirOwnDeleteLink) {
  const std::vector<RowLinkCase> cases = {
      {"by text", rowLinksPage(deleteLink("30", "Delete"), deleteLink("31", "Delete")),
       "GET http://127.0.0.1:9/INBOX/31/delete"},
      {"by image alt", rowLinksPage(deleteLink("30", "<img src=x.png alt=delete>"),
                                    deleteLink("31", "<img src=x.png alt=delete>")),
       "GET http://127.0.0.1:9/INBOX/31/delete"},
      {"by title", rowLinksPage(deleteLink("30", "<img src=x.png>", "Delete message"),
                                deleteLink("31", "<img src=x.png>", "Delete message")),
       "GET http://127.0.0.1:9/INBOX/31/delete"},
      {"no delete link", rowLinksPage("<a href=\"INBOX/30/reply\">Reply</a>",
                                      "<a href=\"INBOX/31/reply\">Reply</a>"), nullptr},
  };
  for (const RowLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    showList(c.page);
    session->mailbox.messages[1].flags = kMarkedForDeletion;
    EXPECT_FALSE(session->commitDeletions());   // the request cannot reach the site
    std::string text = log();
    EXPECT_EQ(text.find("/30/"), std::string::npos) << text;   // the other row is left
    if (c.request) {
      EXPECT_NE(text.find(c.request), std::string::npos) << text;
      EXPECT_NE(text.find(" - ERR - The delete link of message 2 was not answered; the message "
                          "stays on the site."), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("/delete"), std::string::npos) << text;
    }
    EXPECT_NE(text.find(" - ERR - 1 message(s) marked for deletion could not be deleted on the "
                        "site."), std::string::npos) << text;
    EXPECT_EQ(session->mailbox.messages[1].flags, kMarkedForDeletion);
  }
}

// Of two rows that look alike, the marked one is deleted and the other one is left.
TEST_F(DeleteControls, OfEqualRowsTheFirstMarkedIsDeletedAlone) {
  showList(equalRowsPage());
  ASSERT_NE(session->mailbox.messages[0].uid[0], session->mailbox.messages[1].uid[0]);
  session->mailbox.messages[0].flags = kMarkedForDeletion;
  EXPECT_FALSE(session->commitDeletions());   // the press cannot reach the site
  EXPECT_NE(log().find("pressed-true-false"), std::string::npos) << log();
  EXPECT_EQ(session->mailbox.messages[0].flags, 0u);
  EXPECT_EQ(session->mailbox.messages[1].flags, 0u);
}

TEST_F(DeleteControls, OfEqualRowsTheSecondMarkedIsDeletedAlone) {
  showList(equalRowsPage());
  session->mailbox.messages[1].flags = kMarkedForDeletion;
  EXPECT_FALSE(session->commitDeletions());   // the press cannot reach the site
  EXPECT_NE(log().find("pressed-false-true"), std::string::npos) << log();
  EXPECT_EQ(session->mailbox.messages[1].flags, 0u);
}

// A list whose deletion is an action chosen in a select and a "Do Action" button, on a
// site where deletion only flags: the select's delete action is chosen, the button is
// pressed, and then the PURGE control.
TEST_F(DeleteControls, ActionSelectAndPurge) {
  work.write("def/dic.ini", "[generic]\n" + basicDictionary() +
             "[list.test]\nMOVE=^\\s*Do Action\\s*$\nPURGE=^\\s*Purge Deleted\\s*$\n");
  session.reset(new AgentSession);
  ASSERT_TRUE(session->ready() && session->setup(kPageUser, "pw"));
  std::string page = listPage("", "", scriptLink("Purge Deleted", "purge"));
  size_t select = page.find("<select name=\"moveto\">");
  page.replace(select, page.find("</select>") - select,
               "<select name=\"action\"><option value=\"\" selected>Action</option>"
               "<option value=\"d\">&nbsp;Delete</option><option value=\"u\">Undelete</option>");
  page.replace(page.find("</form>"), 0,
               "<input type=\"button\" value=\"Do Action\" onclick=\"location.href="
               "'pressed-' + document.list.action.selectedIndex\">");
  showList(page);
  session->mailbox.messages[1].flags = kMarkedForDeletion;
  EXPECT_FALSE(session->commitDeletions());   // the press cannot reach the site
  std::string text = log();
  EXPECT_NE(text.find("GET http://127.0.0.1:9/pressed-1\n"), std::string::npos) << text;  // "Delete"
  EXPECT_NE(text.find("GET http://127.0.0.1:9/pressed-purge"), std::string::npos) << text;
  EXPECT_LT(text.find("pressed-1"), text.find("pressed-purge"));
}

}  // namespace
