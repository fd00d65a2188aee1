// The page's cookies for document.cookie (host_cookie.cpp).
#pragma once
#include <cstddef>
#include <string>
#include "mq/html/html_engine.h"

// "a=b; c=d": the cookies scripts of the engine's page see; empty without any.
std::u16string pageCookies(HtmlEngine* engine);
// One document.cookie assignment; false when it was not stored anywhere.
bool setPageCookie(HtmlEngine* engine, const WChar* text, size_t length);
