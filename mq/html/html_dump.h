// What the engine made of a page, as text: the node array, the forms with their
// script-side values, the pending navigation, the inner document, the reports and, on
// request, the hits of one query. The developer tool htmldump is runHtmlDump.
#pragma once
#include <cstdio>

class HtmlEngine;

void dumpNodes(const HtmlEngine* engine, FILE* out);
void dumpForms(HtmlEngine* engine, FILE* out);
void dumpNavigation(const HtmlEngine* engine, FILE* out);
// The session log of the engine, without its byte-order mark, as 8-bit lines.
void dumpLog(const HtmlEngine* engine, FILE* out);
// kind: texts, links, near, options, inputs (pattern matched against their values),
// script-links or body; false for an unknown kind.
bool dumpQuery(HtmlEngine* engine, const char* kind, const char* pattern, FILE* out);

// htmldump FILE [CHARSET] [--url=URL] [--query=KIND[:PATTERN]] [--dist=DIR]
// FILE holds raw HTML bytes in CHARSET (ASCII when none is named) or a fetch result,
// recognised by its header. The page loads into an engine run from the installation
// folder DIR (default $DIST, else the current folder), so that its scripts compile.
// Returns the exit code: 0, or 1 with a message on stderr.
int runHtmlDump(int argc, char** argv, FILE* out);
