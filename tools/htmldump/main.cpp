// htmldump FILE [--query=...]: shows how the agent sees a page (developer tool).
#include <cstdio>

#include "mq/html/html_dump.h"

int main(int argc, char** argv) { return runHtmlDump(argc, argv, stdout); }
