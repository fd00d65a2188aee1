// Composing the RFC 822 / MIME mail of a message page: header fields from the page,
// the text or HTML body, and the attachments behind the page's download links.
#pragma once
#include <cstdint>
#include <ctime>
#include "common/scratch.h"

struct HitList;
struct HtmlDocument;
struct MailWriter;
class MailSource;

// The mail file of the page source->page() shows, or 0. The hit lists are the label
// texts found on the page (any may be missing); id words 1 and 2 are the message's
// unique id. now is the current time for dates without a year (0: the clock).
FileID composeMail(MailSource* source, const HitList* date, const HitList* sender,
                   const HitList* subject, uint32_t idWord1, uint32_t idWord2, time_t now = 0);

// The body region to take of several: the first holding a line that does not look like
// a mail header line, else the first. Returns its index in hits.
int32_t chooseBodyRegion(const HtmlDocument* doc, const HitList* regions);
// Whether a text line looks like a mail header line (or a continuation, or is empty).
bool looksLikeHeaderLine(const char16_t* line, size_t length);
