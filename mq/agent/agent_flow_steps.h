// The session flow's steps shared between its source files (not part of the
// session's public contract).
#pragma once
#include <string>
#include "common/scratch.h"

class AgentSession;
class Browser;
struct Mailbox;
struct MessageEntry;

// The full web login, from the start URL to the menu links; false on any failure.
bool webLogin(AgentSession& s);
// From the page the login led to, the menu page's inbox and trash links (a page with
// an inbox link and no trash link will do), following folder-list and mail links; binds
// the menu page. False, with the log saying why, when none is found or a followed link
// leads back to the page shown.
bool findMenuLinks(AgentSession& s);
// Whether the main engine's page holds a password box: the site's login form.
bool showsLoginForm(const Browser& b);
// The main engine's page URL as it may be logged (a password in it masked).
std::u16string shownPageUrl(const Browser& b);
// Downloads a message of the table into a new mail file; 0 on failure, which marks the
// entry undelivered.
FileID downloadMessage(AgentSession& s, MessageEntry& entry, int index);
// Whether the main engine shows the registered page file.
bool mainShows(const Browser& b, FileID page);
// Whether a page file is one the session still needs (the main engine's page, a list
// page, the menu page): the page cache may hand such a file out for another link, and
// it must not be forgotten with that link's answer.
bool keptPage(const AgentSession& s, FileID page);
// Forgets a fetched answer unless the session still needs that file.
void forgetAnswer(const AgentSession& s, FileID page);
