// Fixed sizes and names of mail composition, header reading and feedback reports.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMaxBoundaryChars = 79;       // multipart boundary text
constexpr size_t kMaxMailCharsetChars = 63;    // a longer MIME name leaves the charset empty
constexpr int kBase64LineChars = 76;           // attachment Base64 lines
constexpr int kQuotedPrintableLine = 76;       // quoted-printable lines, soft break included
constexpr size_t kEncodedWordUnits = 12;       // units per encoded word, so each stays short
constexpr size_t kMaxHeaderLineUnits = 900;    // a longer page line is cut (lines < 998)
constexpr size_t kAddressFoldUnits = 76;       // a recipient list starts a new line past this

// Header labels on message pages.
constexpr size_t kLabelExamineUnits = 27;      // characters of a label that are examined
constexpr size_t kMaxHeaderColspanChars = 27;       // a longer colspan text means a span of 1
constexpr size_t kSharedValueMinUnits = 9;     // label and value share a text this long
constexpr int32_t kShowAllReachNodes = 16;     // a recipient line's "Show All" link lies within

// Dates.
constexpr size_t kMaxDateUnits = 256;          // characters of a date text that are read
constexpr size_t kMonthWordChars = 9;          // "%9s"
constexpr long kZoneProbeSeconds = 1048576;    // instant the local zone offset is read at

// Attachments.
constexpr int kMaxAttachmentSteps = 16;        // HTML pages passed through per attachment
constexpr int kMaxFramesTried = 16;            // frames looked at per attachment page
constexpr size_t kMaxDispositionChars = 2048;  // Content-Disposition value that is read
constexpr int kMaxNameContinuations = 64;      // RFC 2231 pieces filename*0 .. *63
constexpr size_t kMaxFileNameUnits = 255;      // a longer file name is cut
constexpr size_t kMaxLoggedUrlUnits = 2048;    // a failed attachment's URL in the log
constexpr size_t kMaxContentTypeChars = 255;   // of a download's declared type
constexpr size_t kMaxSubjectNameUnits = 120;   // a forwarded mail's subject as its name
constexpr size_t kMaxExtensionUnits = 8;       // a longer ".xxx" is no file extension
constexpr size_t kMessageProbeBytes = 32768;   // a forwarded mail's header ends within this
// Attachment bytes are read and written in pieces of this many bytes: whole Base64
// lines of kBase64LineChars (57 bytes each), so that pieces never split a line.
constexpr size_t kAttachmentPieceBytes = 57 * 1024;
constexpr size_t kRawMessagePieceBytes = 64 * 1024;  // a site's original message, piece by piece

// Addresses given only in markup (title, mailto: links, compose links' to=).
constexpr int kMaxAddressOwnerWalk = 8;        // nodes walked back to the text's element
constexpr size_t kMaxMarkupAddressUnits = 320; // a longer address text is not read

// A subject taken from the page's heading or title.
constexpr size_t kMaxPageSubjectUnits = 400;

// A message body shown in an iframe of the body region.
constexpr int kMaxBodyIframes = 4;             // iframes tried, in page order
constexpr int kMaxIframeDepth = 3;             // documents that only wrap another iframe
constexpr size_t kMaxWrapperBytes = 65536;     // a larger document is a body, no wrapper
