// Links inside one row of a list table: a list without check boxes often gives every
// row its own delete link (text, image or title).
#pragma once
#include <cstdint>

struct HtmlDocument;
struct Regex;

// The first link of the table row that holds node inRow, other than except, whose text,
// image alt or title text, or own title the pattern matches; -1 without one (or when
// inRow lies in no table row).
int32_t rowLinkMatching(const HtmlDocument* doc, int32_t inRow, int32_t except,
                        const Regex* pattern);
