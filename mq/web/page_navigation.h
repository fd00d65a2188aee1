// Page work on an HtmlEngine of a session's browser: fetching for an engine, the
// navigation loop that carries out what pages and their scripts request, frames and the
// fetch callback through which engines get external scripts.
#pragma once
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/web/browser.h"

class HtmlEngine;

// A GET through fetchPage with the engine's page URL as referrer.
bool fetchFor(Browser& browser, HtmlEngine* engine, const WChar* url, FileID* result);

// Carries out the engine's pending requests (go to URL, submit form, run script, show
// file) until none is left. ok when nothing was pending or a page was loaded by this
// call; not ok when a step failed before any page was loaded, or a page could not be
// loaded. Navigation in the main engine moves the browser's page along.
Visit runNavigation(Browser& browser, HtmlEngine* engine);
// A "javascript:" text runs in the engine; anything else becomes a go-to request.
// Then runNavigation.
Visit followUrl(Browser& browser, HtmlEngine* engine, const WChar* text);
// Loads an already fetched (converted) result file into the engine.
Visit showFile(Browser& browser, HtmlEngine* engine, FileID file);

// The engines' fetch callback: a script file as converted text, or false.
bool fetchScript(HtmlEngine* engine, const WChar* url, FileID* result);

// The resolved "src" of every frame in node order, each followed by a NUL and the list
// by one more (malloc'd); null without a page URL or without a resolvable frame.
WChar* frameUrls(HtmlEngine* engine);
bool hasFrames(HtmlEngine* engine);
