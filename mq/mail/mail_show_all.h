// The link a message page puts beside a shortened recipient list ("Show All"), which
// leads to the page with the whole list.
#pragma once
#include <cstdint>

struct HitList;
struct HtmlDocument;
struct Regex;

// The "a" node of the first link whose text showAll matches and that stands on a
// recipient line: after a To or Cc label hit, before the line ends (a line break, a
// division, a table row) and before the next such label, within kShowAllReachNodes
// nodes. -1 without one (null pattern or no labels included).
int32_t recipientListLink(const HtmlDocument* doc, const Regex* showAll, const HitList* to,
                          const HitList* cc);
