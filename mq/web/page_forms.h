// Acting on a page the way a user would: following links, pressing inputs, submitting
// forms and filling in the login form. Every action that leads somewhere ends in
// runNavigation, which fetches and loads the next page; the action returns its visit.
#pragma once
#include <cstdint>

#include "common/scratch.h"
#include "mq/web/browser.h"

class HtmlEngine;
struct HitList;

// Follows the "a" node at index of engine; navigation goes into target when given.
Visit followLinkInto(Browser& b, HtmlEngine* target, HtmlEngine* engine, int32_t index);
Visit followLink(Browser& b, HtmlEngine* engine, int32_t index);
Visit followFirstLink(Browser& b, HtmlEngine* engine, const HitList* hits);
Visit followFirstLinkInto(Browser& b, HtmlEngine* target, HtmlEngine* engine,
                          const HitList* hits);
// The node of the first hit that has an "href", or -1.
int32_t firstLinkWithHref(HtmlEngine* engine, const HitList* hits);

// Presses the input at index (script-side "checked" = "true"); its onclick runs, a
// submit or image button submits its form. A failed press is undone.
Visit clickElement(Browser& b, HtmlEngine* engine, int32_t index);
Visit clickFirst(Browser& b, HtmlEngine* engine, const HitList* hits);

// Sends the form with its script-side values in the page's charset (GET or POST,
// urlencoded). *result: the answer's result file. With runHandlers (a submission the
// user starts) the form's onsubmit runs first; a script's form.submit() goes without.
bool submitForm(Browser& b, HtmlEngine* engine, int32_t form, FileID* result,
                bool runHandlers = true);

// Fills the page's login form with the login's credentials (the whole address as the
// user with ADDRESS_AS_USER); *form gets its node.
bool fillLoginForm(Browser& b, HtmlEngine* engine, int32_t* form);
// The button that sends the login form, chosen with the "LOGIN" pattern.
bool findLoginButton(const SiteLogin& login, HtmlEngine* engine, int32_t form, int32_t* button);
