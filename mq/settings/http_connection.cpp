/*
 * Writes the HTTP answers of the setup pages: a header, then an image copied from disk or a
 * template expanded while it is sent. sendPage chooses between the two by the ending of the name
 * and turns to sendErrorPage when the file cannot be opened. Files are opened before sendHeader,
 * because the status cannot be changed once it is out.
 */
#include "mq/settings/http_connection.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "mq/core/program_paths.h"
#include "common/ascii.h"
#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/settings/template_expander.h"
#include "mq/settings/template_vars.h"

namespace {
const char* reasonPhrase(int code) {
  if (code == 200) return "OK";
  if (code == 404) return "File Not Found";
  return "No Comment";
}

// The content type of a file served as it is, or null for a template name.
const char* imageType(const char* name) {
  size_t n = std::strlen(name);
  if (n <= 4) return nullptr;
  const char* ext = name + n - 4;
  if (strcasecmp(ext, ".gif") == 0) return "image/gif";
  if (strcasecmp(ext, ".jpg") == 0) return "image/jpeg";
  if (strcasecmp(ext, ".png") == 0) return "image/png";
  return nullptr;
}

bool isPageNameChar(char c) {
  return isAsciiAlnum(c) || c == '_' || c == '-' || c == '.';
}

bool sendFile(HttpConnection& c, const std::string& path, const char* type) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  // From here on the result is true even if sending fails: on false sendPage sends an error page,
  // whose header would land behind this one.
  bool ok = sendHeader(c, 200, type, size_t(size));
  char block[kIoBlock];
  size_t n;
  while (ok && (n = std::fread(block, 1, sizeof block, f)) > 0) ok = c.channel.sendBytes(block, n);
  std::fclose(f);
  return true;
}
}  // namespace

bool sendHeader(HttpConnection& c, int code, const char* contentType, size_t size) {
  std::string h = "HTTP/1.0 " + std::to_string(code) + " " + reasonPhrase(code) + "\r\n";
  h += std::string("Server: ") + App::versionText() + "\r\n";
  h += std::string("Content-Type: ") + contentType + "\r\n";
  // Template pages pass 0, as their expanded length is not known yet, and go out without this
  // line.
  if (size != 0) h += "Content-Size: " + std::to_string(size) + "\r\n";
  // A page of another site must not frame these pages and steer the user's clicks.
  h += "X-Frame-Options: DENY\r\n";
  h += "Content-Security-Policy: frame-ancestors 'none'\r\n";
  // The second CR LF closes the header, so new header lines belong above this one.
  h += "Cache-Control: no-store\r\n\r\n";
  return c.channel.sendText(h.c_str());
}

void sendErrorPage(HttpConnection& c, int code) {
  // The error template is expanded directly and not through sendPage, which comes here for a
  // missing file and could call back without end.
  if (!sendHeader(c, code, "text/html", 0)) return;
  char path[64];
  std::snprintf(path, sizeof path, kErrorPageFormat, code);
  if (!expandTemplate(c, shippedPath(path).c_str())) c.channel.sendText("<HTML><BODY>404 File Not Found</BODY></HTML>");
}

void sendPage(HttpConnection& c, const char* name) {
  const char* type = imageType(name);
  if (type) {
    if (!sendFile(c, shippedPath(kHtmlFolder) + name, type)) sendErrorPage(c, 404);
    return;
  }
  std::string path = shippedPath(kHtmlFolder) + name + ".htm";
  // Only a probe: the template is expanded from path after the 200 header is out, too late for a
  // 404.
  FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) {
    sendErrorPage(c, 404);
    return;
  }
  std::fclose(probe);
  if (sendHeader(c, 200, "text/html", 0)) expandTemplate(c, path.c_str());
}

void sendCompletePage(HttpConnection& c) {
  char lang[kLanguageCodeSize];
  App::languageCode(lang);
  // With "ja" set and one refusal the page is "ja_refused", so refusals must be recorded before
  // this call.
  const char* page = c.refused.empty() ? "complete" : "refused";
  std::string name = lang[0] ? std::string(lang) + "_" + page : std::string(page);
  sendPage(c, name.c_str());
}

bool expandTemplate(HttpConnection& c, const char* path) {
  TemplateExpander t;
  t.send = [&c](const char* d, size_t n) { return c.channel.sendBytes(d, n); };
  t.variable = [&c](const char* name) { return templateVariable(name, c); };
  return expandTemplateFile(path, t);
}

void setNextPage(HttpConnection& c, const char* page) {
  size_t n = std::strlen(page);
  // An unsuitable name is dropped silently and nextPage keeps what it had. "/" is not accepted, so
  // a posted name cannot point into another folder; an empty name passes and clears nextPage.
  if (n > kMaxNextPage) return;
  for (size_t i = 0; i < n; i++)
    if (!isPageNameChar(page[i])) return;
  std::memcpy(c.nextPage, page, n + 1);
}
