// The subject of a message page that shows it without a SUBJECT label: in a heading
// above the header block, or only in the page's title.
#pragma once
#include <cstdint>
#include <string>

struct HtmlDocument;

enum class PageSubjectSource { kNone, kHeading, kTitle };

// The text of the last heading (h1 to h6) that begins before headerEnd, else of the
// first one after it, else of the page's title; texts of one element are joined by
// spaces and bounded. kNone (and an empty text) when the page has none of them.
PageSubjectSource pageSubject(const HtmlDocument* doc, int32_t headerEnd,
                              std::u16string* subject);
