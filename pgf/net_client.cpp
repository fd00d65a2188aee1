/*
 * Runs one HTTP exchange per request handle over libcurl and turns curl's callbacks into one head
 * call and then body pieces on the caller's sink. netOpenRequest sets the options that do not
 * depend on the message; netSend adds headers, body and remaining time and blocks until the
 * transfer ends; netCloseRequest frees the handle. Meanwhile onHeaderLine collects the head,
 * onBodyData passes it on before the first piece, and onProgress polls for an abort or the
 * deadline. Abort flag, deadline, failure text and connection share belong to the process and
 * outlive each handle.
 */
#include "pgf/net_client.h"

#include <curl/curl.h>

#include <time.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

// curl holds the address of this struct as callback data and of error as its message buffer, so it
// must neither move nor die before easy is cleaned up.
struct NetRequest {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  NetSink* sink = nullptr;
  NetResponseHead head;
  bool headDelivered = false;
  bool sinkFailed = false;
  std::string method;
  char error[CURL_ERROR_SIZE] = {};
};

namespace {

// Of a type a signal handler may write, since netAbort can run inside one.
volatile std::sig_atomic_t gAbort = 0;
std::string gLastFailure;   // pgf runs one transfer at a time
bool (*gAbortCheck)() = nullptr;
long long gDeadlineMs = 0;   // monotonic; 0: none
CURLSH* gShare = nullptr;    // the connections (and TLS sessions, names) kept alive

// The process is single-threaded: the share needs no lock functions.
CURLSH* share() {
  // A failed set-up leaves gShare null: the request at hand goes without sharing and the next one
  // tries again.
  if (gShare) return gShare;
  gShare = curl_share_init();
  if (!gShare) return nullptr;
  if (curl_share_setopt(gShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK ||
      curl_share_setopt(gShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK ||
      curl_share_setopt(gShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK) {
    curl_share_cleanup(gShare);
    gShare = nullptr;
  }
  return gShare;
}

long long monotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// What is left of the deadline for the next transfer; at least 1 ms, so that curl
// never reads it as "no limit".
long remainingMs() {
  long long left = gDeadlineMs - monotonicMs();
  return left < 1 ? 1L : long(left);
}

// Reached from the first body piece and again at the end of netSend, so that an answer without a
// body still delivers its head. The flag is set before the call, which keeps onHead to one run per
// handle.
bool deliverHead(NetRequest* r) {
  if (r->headDelivered) return true;
  r->headDelivered = true;
  if (!r->sink->onHead(r->head)) r->sinkFailed = true;
  return !r->sinkFailed;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
  NetRequest* r = static_cast<NetRequest*>(user);
  size_t n = size * count;
  // Every status line starts a new answer (interim 1xx, or a proxy challenge that
  // curl answers itself); only the last one is kept.
  if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    // "HTTP/1.1 100 Continue" followed by "HTTP/1.1 200 OK" thus ends with status 200 and the
    // second answer's lines alone.
    r->head = NetResponseHead();
    std::string line(data, n);
    size_t blank = line.find(' ');
    if (blank != std::string::npos) r->head.status = std::atoi(line.c_str() + blank + 1);
  }
  // Tested before appending, so the block never outgrows the limit; returning less than n makes
  // curl fail the transfer.
  if (r->head.rawHeaders.size() + n > kMaxResponseHeaders) return 0;
  r->head.rawHeaders.append(data, n);
  return n;
}

size_t onBodyData(char* data, size_t size, size_t count, void* user) {
  NetRequest* r = static_cast<NetRequest*>(user);
  size_t n = size * count;
  if (!deliverHead(r)) return 0;
  // 10000 bytes from curl reach the sink as pieces of 4096, 4096 and 1808.
  for (size_t at = 0; at < n; at += kBodyPiece) {
    size_t piece = n - at < kBodyPiece ? n - at : kBodyPiece;
    if (!r->sink->onBody(data + at, piece)) {
      r->sinkFailed = true;
      return 0;
    }
  }
  return n;
}

// A nonzero return makes curl end the transfer with an error.
int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return netAbortRequested() || netDeadlinePassed() ? 1 : 0;
}

// Splits the header block into lines; curl is told to drop the headers it would add
// on its own where the block does not name them.
bool buildHeaderList(NetRequest* r, const char* block, size_t length, bool hasBody) {
  bool hasType = false;
  size_t at = 0;
  while (at < length) {
    size_t end = at;
    while (end < length && block[end] != '\n') ++end;
    // Takes CR LF and bare LF alike; the last line may lack either.
    size_t stop = end;
    if (stop > at && block[stop - 1] == '\r') --stop;
    std::string line(block + at, stop - at);
    at = end + 1;
    if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
    // curl reads the line as a C string, so a NUL would cut it short; with a NUL or an inner CR
    // the whole request is refused.
    if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos) return false;
    if (startsNoCase(line.c_str(), "Content-Type:")) hasType = true;
    // curl copies the line. The result goes through next because a null would otherwise lose the
    // list built so far, which netCloseRequest still has to free.
    curl_slist* next = curl_slist_append(r->headers, line.c_str());
    if (!next) return false;
    r->headers = next;
  }
  // A name with nothing after its colon tells curl to leave that header out. Content-Type matters
  // only with a body, where curl would add a form type of its own.
  const char* suppress[] = {"Accept:", "User-Agent:", "Expect:", "Pragma:",
                            hasBody && !hasType ? "Content-Type:" : nullptr};
  for (const char* name : suppress) {
    if (!name) continue;
    bool named = false;
    // The colon is part of the comparison, so "Accept-Language: en" does not count as "Accept:".
    for (curl_slist* s = r->headers; s && !named; s = s->next)
      named = startsNoCase(s->data, name);
    if (named) continue;
    curl_slist* next = curl_slist_append(r->headers, name);
    if (!next) return false;
    r->headers = next;
  }
  return true;
}

// HEAD needs curl's no-body mode, or curl would wait for the bytes a Content-Length announces.
// Other methods only replace the word in the request line; netSend attaches the body.
bool setMethod(CURL* easy, const char* method) {
  if (std::strcmp(method, "GET") == 0) return curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  if (std::strcmp(method, "HEAD") == 0) return curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
  return curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method) == CURLE_OK;
}

}  // namespace

void netAbort() { gAbort = 1; }
void netSetAbortCheck(bool (*check)()) { gAbortCheck = check; }
bool netAbortRequested() { return gAbort || (gAbortCheck && gAbortCheck()); }
void netClearAbort() { gAbort = 0; }

// Fixes an end point, not a length per request: with 120 seconds, all transfers that follow share
// the same 120.
void netSetDeadline(int seconds) { gDeadlineMs = monotonicMs() + seconds * 1000LL; }
bool netDeadlinePassed() { return gDeadlineMs != 0 && monotonicMs() >= gDeadlineMs; }

// Null when session or host is missing or curl refuses an option. After the first failure ok skips
// the remaining options, and one exit frees the handle.
NetRequest* netOpenRequest(const NetConnection& c, const char* method, const char* path) {
  if (!c.session || c.host.empty()) return nullptr;
  NetRequest* r = new NetRequest;
  r->easy = curl_easy_init();
  if (!r->easy) {
    delete r;
    return nullptr;
  }
  CURL* e = r->easy;
  // The port is written out even when it is the default, and path must begin with "/", as nothing
  // separates it from the port.
  std::string url = std::string(c.secure ? "https://" : "http://") + c.host + ":" +
                    std::to_string(c.port) + path;
  bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Keeps curl from folding "/a/../b" into "/b".
  ok = ok && curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
  // A 3xx answer reaches the sink like any other; following it is the caller's decision.
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  if (CURLSH* s = share()) ok = ok && curl_easy_setopt(e, CURLOPT_SHARE, s) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs) == CURLE_OK;
  // Under 1 byte per second for 30 seconds counts as a stall. A slow but steady answer passes this
  // test and is bounded by the deadline alone.
  ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBuffer) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBodyBytes)) == CURLE_OK;
  // Without this, the proxy's reply to CONNECT would pass through onHeaderLine as if it were an
  // answer.
  ok = ok && curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
  // Set even when empty, because curl would otherwise take a proxy from the environment.
  ok = ok && curl_easy_setopt(e, CURLOPT_PROXY, c.session->proxy.c_str()) == CURLE_OK;
  if (ok && !c.session->proxy.empty() && !c.session->proxyUser.empty()) {
    ok = curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, c.session->proxyUser.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, c.session->proxyPassword.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST)) == CURLE_OK;
  }
  if (ok && c.secure) {
    ok = curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    const char* ca = std::getenv(kCaFileEnv);
    if (ca && *ca) ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, ca) == CURLE_OK;
  }
  // Kept for netSend, which has to name the method again once a body is attached.
  r->method = method;
  ok = ok && setMethod(e, method);
  ok = ok && curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeaderLine) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_HEADERDATA, r) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBodyData) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, r) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->error) == CURLE_OK;
  if (!ok) {
    netCloseRequest(r);
    return nullptr;
  }
  return r;
}

// Meant for one call per handle, since the header list and headDelivered are not reset. On false
// the sink may already hold the head and part of the body.
bool netSend(NetRequest* r, const char* headers, size_t headersLength, const char* body,
             size_t bodyLength, NetSink* sink) {
  if (!r || netAbortRequested() || netDeadlinePassed()) return false;
  if (gDeadlineMs != 0 && curl_easy_setopt(r->easy, CURLOPT_TIMEOUT_MS, remainingMs()) != CURLE_OK)
    return false;
  r->sink = sink;
  if (!buildHeaderList(r, headers, headersLength, bodyLength > 0)) return false;
  if (curl_easy_setopt(r->easy, CURLOPT_HTTPHEADER, r->headers) != CURLE_OK) return false;
  if (bodyLength > 0) {
    // The size is given explicitly because the body may contain NULs. curl does not copy the body,
    // so it must last until the transfer returns. Setting it switches the handle to POST, hence
    // the method is set once more.
    if (curl_easy_setopt(r->easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodyLength)) != CURLE_OK ||
        curl_easy_setopt(r->easy, CURLOPT_POSTFIELDS, body) != CURLE_OK ||
        curl_easy_setopt(r->easy, CURLOPT_CUSTOMREQUEST, r->method.c_str()) != CURLE_OK)
      return false;
  }
  CURLcode rc = curl_easy_perform(r->easy);
  if (rc != CURLE_OK) {
    gLastFailure = curl_easy_strerror(rc);
    if (r->error[0]) gLastFailure += std::string(": ") + r->error;
  }
  // An abort that arrives too late to stop curl still turns the result into a failure.
  if (rc != CURLE_OK || r->sinkFailed || netAbortRequested()) return false;
  return deliverHead(r);
}

const std::string& netLastFailure() { return gLastFailure; }

void netClearLastFailure() { gLastFailure.clear(); }

// The easy handle goes first, as it still refers to the header list and the error buffer.
void netCloseRequest(NetRequest* r) {
  if (!r) return;
  if (r->easy) curl_easy_cleanup(r->easy);
  curl_slist_free_all(r->headers);
  delete r;
}

// Call after every request is closed: curl refuses to free a share that a handle still uses.
void netReleaseConnections() {
  if (gShare) curl_share_cleanup(gShare);
  gShare = nullptr;
}

bool netHeaderValue(const std::string& raw, const char* name, std::string* value,
                    size_t capacity) {
  size_t nameLen = std::strlen(name);
  for (size_t at = 0; at < raw.size();) {
    size_t end = raw.find("\r\n", at);
    if (end == std::string::npos) end = raw.size();
    // The colon right after the name rules out longer names; "Location" needs it at offset 8.
    if (end - at > nameLen && raw[at + nameLen] == ':' &&
        startsNoCase(raw.c_str() + at, name)) {
      size_t v = at + nameLen + 1;
      while (v < end && (raw[v] == ' ' || raw[v] == '\t')) ++v;
      // One byte is reserved for the NUL, so a capacity of 4096 admits 4095 characters. A first
      // match that is too long ends the search.
      if (end - v + 1 > capacity) return false;
      value->assign(raw, v, end - v);
      return true;
    }
    at = end + 2;
  }
  return false;
}

}  // namespace pgf
