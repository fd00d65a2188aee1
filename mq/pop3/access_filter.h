// AccessFilter: the rules of filter.ini that decide over POP3 clients other than
// 127.0.0.1. Rules are "accept-" or "deny-" (any case) followed by an address range
// (a.b.c.d/mask or a.b.c.d/prefix) or a wildcard pattern ("*" and "?"); the first
// matching rule decides, the default policy decides when none matches. Every function
// takes the GlobalLock, so a decision never sees a list that is being replaced.
#pragma once
#include <string>
#include <vector>

namespace AccessFilter {

// Reads filter.ini (in the current directory, or path) anew. False when it is
// missing, unreadable, too large or holds no rule: every decision is then the default.
bool loadRules(const char* path = nullptr);
// Writes filter.ini from the settings page's text (bytes above 0x20 and below 0x80 are
// kept, CR LF after each line that kept a byte), then reloads it.
bool replaceRules(const char* text, const char* path = nullptr);
// Builds the rule list from the text of a filter file without touching any file.
void setRulesFromText(const char* text, size_t length);
void clearRules();
void setDefaultPolicy(bool accept);
bool defaultPolicy();
// True = accept. text is a dotted address or a host name.
bool decide(const char* text);
// The normalised rules in file order, for display.
std::vector<std::string> rules();

// The wildcard match on its own: "*" stops at the first occurrence of the next
// literal (no backtracking), "?" takes one character.
bool wildcardMatch(const char* pattern, const char* text);

}  // namespace AccessFilter
