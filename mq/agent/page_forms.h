// Acting on a page the way a user would: following links, pressing inputs, submitting
// forms and filling in the login form. Every action that leads somewhere ends in
// runNavigation, which fetches and loads the next page.
#pragma once
#include <cstdint>

#include "common/scratch.h"

class AgentSession;
class HtmlEngine;
struct HitList;

// Follows the "a" node at index of engine; navigation goes into target when given.
bool followLinkInto(AgentSession* s, HtmlEngine* target, HtmlEngine* engine, int32_t index);
bool followLink(AgentSession* s, HtmlEngine* engine, int32_t index);
bool followFirstLink(AgentSession* s, HtmlEngine* engine, const HitList* hits);
bool followFirstLinkInto(AgentSession* s, HtmlEngine* target, HtmlEngine* engine,
                         const HitList* hits);
// The node of the first hit that has an "href", or -1.
int32_t firstLinkWithHref(AgentSession* s, HtmlEngine* engine, const HitList* hits);

// Presses the input at index (script-side "checked" = "true"); its onclick runs, a
// submit or image button submits its form. A failed press is undone.
bool clickElement(AgentSession* s, HtmlEngine* engine, int32_t index);
bool clickFirst(AgentSession* s, HtmlEngine* engine, const HitList* hits);

// Sends the form with its script-side values in the page's charset (GET or POST,
// urlencoded). *result: the answer's result file.
bool submitForm(AgentSession* s, HtmlEngine* engine, int32_t form, FileID* result);

// Fills the page's login form with the session's credentials; *form gets its node.
bool fillLoginForm(AgentSession* s, HtmlEngine* engine, bool addressAsUser, int32_t* form);
// The button that sends the login form, chosen with the "LOGIN" pattern.
bool findLoginButton(AgentSession* s, HtmlEngine* engine, int32_t form, int32_t* button);
