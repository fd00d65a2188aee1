// The $NAME variables of the setup pages: small HTML fragments that carry the
// current settings. An unknown name gives an empty text.
#pragma once
#include <string>

struct HttpConnection;

std::string templateVariable(const char* name, HttpConnection& connection);

// Text placed inside HTML: &, < and > become entities (the browser shows and posts
// back the same characters).
std::string htmlEscape(const std::string& text);
