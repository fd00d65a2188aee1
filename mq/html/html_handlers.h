// Event handlers and timers of a page, run as a browser runs them: a handler is the
// body of a function called with the element as "this", and only a return value of
// false cancels what the event would do.
#pragma once
#include <cstdint>
#include "mq/html/html_engine.h"
#include "mq/html/html_tags.h"

enum class HandlerOutcome {
  kNone,        // the node has no such handler
  kProceed,     // it ran (or failed, as a broken handler does in a browser) and let the event go on
  kCancelled,   // it returned false
};

// Runs the node's handler attribute (onclick, onsubmit) with the node's object as this.
HandlerOutcome runNodeHandler(HtmlEngine* engine, int32_t node, HtmlAttr handler);

// Runs the page's load handler, window.onload as a script set it or else the body's
// onload, with the window as "this". Called once the page's own scripts have run,
// before its timers.
void runPageOnload(HtmlEngine* engine);

// Queues a timer; the result is the timer's id, 0 when it was refused. A function timer
// keeps its function on the document object until it runs.
int32_t addPageTimer(HtmlEngine* engine, JSNode* function, const WChar* script, int32_t delayMs);
void clearPageTimer(HtmlEngine* engine, int32_t id);
// Runs the queued timers in the order of their delays, within the page's limits, until
// one of them starts a navigation. Called once the page's own scripts have run.
void runPageTimers(HtmlEngine* engine);
