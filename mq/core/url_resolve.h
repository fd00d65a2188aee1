// Resolving page references against a base URL the way the agent needs it: absolute
// http(s) references and "javascript:" texts stand alone; anything else is relative to
// the base's host or folder.
#pragma once
#include "common/wstring.h"

// A new string (malloc'd) or null: blank references, relative ones without a usable
// base, and bases without a path separator after the scheme give no result.
WChar* resolveUrl(const WChar* base, const WChar* reference);
