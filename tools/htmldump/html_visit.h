// htmldump --fetch: a page visited the way a session visits it. The page and its script
// files come through the fetch tool with the session's User-Agent, the page's own
// navigation (location changes, timer scripts) is carried out, and on request one form
// is sent by pressing its button, after --set values are filled in. Every request goes
// to the site, so a test server sees exactly what the agent sends.
#pragma once
#include <cstdio>

// htmldump --fetch URL [--submit=FORM] [--set=NAME=VALUE]... [--user-agent=TEXT]
//         [--dist=DIR]
// FORM is a form's name or its index in document order. Prints "visit:" with the start
// URL, "submit:" lines for the form and the button pressed, one "request:" line per
// page request the session made (method and URL, a GET form's password masked as in
// the session log), "page:" with the URL of the page the session ended on, then that
// page's forms, navigation and session log as htmldump shows them. Returns 0, or 1 with
// a message on stderr.
int runHtmlVisit(int argc, char** argv, FILE* out);

// Whether the arguments ask for a visit (a "--fetch" among them).
bool wantsVisit(int argc, char** argv);
