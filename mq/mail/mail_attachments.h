// Attachments of a message page: whether there are any, which links lead to them, and
// downloading one into a Base64 part of the mail (a forwarded mail into a message part).
#pragma once
#include <cstdint>
#include "common/wstring.h"

struct HitList;
struct HtmlDocument;
struct MailWriter;
class MailSource;

// Whether the page has attachments around the body range first..last.
bool hasAttachments(MailSource* source, const HtmlDocument* doc, int32_t first, int32_t last);
// The attachment links around first..last (both -1: the whole page), or null. Each
// link target comes once: links to one URL are one attachment.
HitList* findAttachmentLinks(MailSource* source, const HtmlDocument* doc, int32_t first,
                             int32_t last);
// The URL a link leads to, resolved against the page's; empty without one.
std::u16string attachmentTarget(MailSource* source, const HtmlDocument* doc, int32_t node);
// The file name of an attachment hit, or empty when the hit is not an attachment.
std::u16string attachmentName(const HtmlDocument* doc, int32_t linkNode, int32_t textOffset);
// The file name a download answer's raw response headers give in Content-Disposition:
// filename* (RFC 2231/5987 in UTF-8 or ISO-8859-1, pieces joined) before filename,
// whose 8-bit bytes are read as UTF-8 when valid and as ISO-8859-1 otherwise. Only the
// last path component is kept, control characters become blanks; empty when none.
std::u16string dispositionFileName(const char* rawHeaders);
enum class AttachmentOutcome {
  kAdded,      // its part is written
  kNotAFile,   // the link leads to pages that offer no file: no attachment, nothing written
  kFailed,     // a download or reading its answer failed, or a write (w->failed tells)
};
// Downloads the attachment behind link node and writes its part, named by the answer's
// Content-Disposition when it has a name and by name otherwise. A forwarded mail (the
// answer says message/rfc822, or a bare download starts with a mail's header block) is
// written as message/rfc822 in 7bit or 8bit with CR LF line ends; when the site's name
// is missing or generic (no extension but ".dat") it is named after its subject + ".eml".
AttachmentOutcome addAttachment(MailSource* source, MailWriter* w, const std::u16string& name,
                                int32_t linkNode);
// The part header lines' file name parameter: "\tname=\"...\"\r\n" and the like.
bool writeFileNameParameter(MailWriter* w, const char* parameter, const std::u16string& name);
