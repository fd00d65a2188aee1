// One accepted settings request and the ways of answering it: headers, files from
// html/, expanded templates, the error page and the "complete" page.
#pragma once
#include <cstddef>
#include <cstdint>
#include "mq/pop3/socket_channel.h"
#include "mq/settings/form_checks.h"
#include "mq/settings/http_request.h"
#include "mq/settings/settings_limits.h"

struct HttpConnection {
  SocketChannel channel;
  RequestLine request;
  RequestHeaders headers;
  char nextPage[kMaxNextPage + 1] = {};  // where the "complete" page leads; REDIRECT
  uint32_t peerAddress = 0;              // host order
  int serverPort = 0;
  FormRefusals refused;                  // what a form action did not take, and why
};

// "HTTP/1.0 <code> <reason>", Server, Content-Type, Content-Size when size is not 0,
// and headers that keep other sites from framing the pages.
bool sendHeader(HttpConnection& c, int code, const char* contentType, size_t size);
// The template html/err.<code>.htm, or a built-in text when it is missing.
void sendErrorPage(HttpConnection& c, int code);
// An image by its extension, otherwise the template html/<name>.htm; 404 when missing.
void sendPage(HttpConnection& c, const char* name);
// "<lang>_complete", or "complete" when no language is chosen; "<lang>_refused" (or
// "refused") instead when the action refused a value.
void sendCompletePage(HttpConnection& c);
// False when the file cannot be opened; nothing is sent then.
bool expandTemplate(HttpConnection& c, const char* path);

// Sets the next page from a REDIRECT value when it is a plain page name shorter than
// kMaxNextPage + 1 characters; anything else is ignored.
void setNextPage(HttpConnection& c, const char* page);
