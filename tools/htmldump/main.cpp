// htmldump FILE [--query=...]: shows how the agent sees a page (developer tool);
// htmldump --fetch URL [--submit=FORM]: visits a page the way a session does.
#include <cstdio>

#include "mq/html/html_dump.h"
#include "tools/htmldump/html_visit.h"

int main(int argc, char** argv) {
  if (wantsVisit(argc, argv)) return runHtmlVisit(argc, argv, stdout);
  return runHtmlDump(argc, argv, stdout);
}
