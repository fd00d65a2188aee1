// Simple case mapping of UTF-16 code units as scripts see it: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic; other units map to themselves. Shared by the
// case-insensitive search and the String case methods.
#pragma once
#include <string>
#include "common/wstring.h"

WChar caseUpperUnit(WChar c);
WChar caseLowerUnit(WChar c);
// Whole-text mappings, where one unit may become two ("\u00df" upper is "SS").
std::u16string caseUpperText(const WChar* text, size_t length);
std::u16string caseLowerText(const WChar* text, size_t length);
// The form two units are compared in by an ignoring-case search: the upper case,
// unless that takes a unit beyond ASCII into ASCII or has no single unit.
WChar caseCanonical(WChar c);
