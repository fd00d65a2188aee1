// The mail of a message taken as the site stores it: many web-mail sites offer the
// original RFC 822 message behind a "download message" link, which keeps every header,
// part and attachment byte for byte where composing from the page cannot.
#pragma once
#include <cstddef>
#include "common/scratch.h"

class MailSource;
struct Regex;

// Follows the first link of the message page whose text or image alt text pattern
// matches; when the answer is no HTML page and reads as a message (it starts with a
// header field), the mail file is that message with CR LF line ends and an X-Build-By
// field added at the end of its header. kNoFile when the link is missing, fails or
// answers anything else: the caller composes the mail instead.
FileID rawMessageMail(MailSource* source, const Regex* pattern);

// The mail file of message bytes as above; kNoFile when they do not start with a header
// field or a write fails.
FileID writeRawMail(const char* message, size_t length, const char* version);
