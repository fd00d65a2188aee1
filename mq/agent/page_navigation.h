// Page work on an HtmlEngine for a session: fetching for an engine, the navigation
// loop that carries out what pages and their scripts request, frames and the fetch
// callback through which engines get external scripts.
#pragma once
#include "common/scratch.h"
#include "common/wstring.h"

class AgentSession;
class HtmlEngine;

// Gives the session its main engine (agent context, fetch callback, log). False when
// the engine cannot be made; the session then has none.
bool attachMainEngine(AgentSession* session);
// A new session with its main engine, or null. The caller deletes it.
AgentSession* createAgentSession();

// fetchPage with the engine's page URL as referrer.
bool fetch(AgentSession* session, HtmlEngine* engine, const char* method, const WChar* url,
           FileID headerFile, FileID dataFile, FileID* result);

// Carries out the engine's pending requests (go to URL, submit form, run script, show
// file) until none is left. True when nothing was pending or a page was loaded by
// this call; false when a step failed before any page was loaded, or a page could not
// be loaded.
bool runNavigation(AgentSession* session, HtmlEngine* engine);
// A "javascript:" text runs in the engine; anything else becomes a go-to request.
// Then runNavigation.
bool followUrl(AgentSession* session, HtmlEngine* engine, const WChar* text);
// Loads an already fetched (converted) result file into the engine.
bool showFile(AgentSession* session, HtmlEngine* engine, FileID file);

// The engines' fetch callback: a script file as converted text, or false.
bool fetchScript(HtmlEngine* engine, const WChar* url, FileID* result);

// The resolved "src" of every frame in node order, each followed by a NUL and the list
// by one more (malloc'd); null without a page URL or without a resolvable frame.
WChar* frameUrls(HtmlEngine* engine);
bool hasFrames(HtmlEngine* engine);
