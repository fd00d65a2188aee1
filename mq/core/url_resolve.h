// Resolving page references against a base URL as browsers do: the reference is split
// into scheme, authority, path, query and fragment, joined with the base (paths merged,
// "." and ".." segments removed) and written back. "javascript:" texts stand alone.
#pragma once
#include <string>
#include "common/wstring.h"

// A new string (malloc'd) or null: blank references, relative ones without a usable
// base (one with a scheme and an authority or an absolute path), and http(s) URLs
// without a host give no result.
WChar* resolveUrl(const WChar* base, const WChar* reference);

// A path with its "." and ".." segments removed; ".." above the root stays at the root.
std::u16string removeDotSegments(const std::u16string& path);
