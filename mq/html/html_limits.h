// Fixed sizes of the document tree and the parser.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kNearTextLinePenalty = 1000;  // findLinksNearText: per line or row crossed
constexpr size_t kMaxLinkTextUnits = 1024;  // a link's joined texts are cut here before scoring
constexpr size_t kPoolGrowth = 2048;        // text pool capacity steps, in characters
constexpr size_t kNodeGrowth = 256;         // node array growth, in records
constexpr size_t kAttributeGrowth = 256;    // attribute array growth, in records
constexpr int kMaxDecimalReference = 9;     // characters read after "&#"
constexpr int kMaxHexReference = 7;         // characters read after "&#x"
// Written text that writes text is parsed again, recursively; a page must not be able
// to recurse without end.
constexpr int kMaxWriteNesting = 16;
// Parent windows followed by window.top before the walk gives up (a cycle).
constexpr int kMaxWindowDepth = 64;
// Code bytes from the current position shown when a script reports an unset name.
constexpr uint32_t kCodeDumpBytes = 16;

constexpr size_t kMaxFormFields = 4096;   // fields a form may contribute to one submission
// The longest text a script may assign to document.cookie; longer ones are ignored.
constexpr size_t kMaxScriptCookieText = 4096;

// Timers (setTimeout, setInterval once): how many may wait, how many run after the
// page's scripts, and how far off (virtual milliseconds from the page's load) the last
// one that runs may be. Later ones (a session timeout's warning) never run.
constexpr size_t kMaxPendingTimers = 64;
constexpr int kMaxTimerRuns = 32;
constexpr int64_t kMaxTimerDelayMs = 15000;

// Table geometry (html_tables.h).
constexpr size_t kMaxListColspanChars = 15;  // a longer colspan text counts as 1
constexpr int32_t kMaxColspan = 1000;        // larger spans are cut, so columns cannot overflow
// Label hits tried per kind (best first): bounds the combinations on a hostile page.
constexpr int32_t kMaxLabelHits = 32;
constexpr size_t kLongestControlLabel = 200;  // a button's label text is cut here
