/*
 * Runs one fetch from its first request to its final answer. runFetch loads the cookie jar, lets
 * fetchLoop repeat passes until an answer needs no follow-up, then saves the jar or writes a
 * failure reason. In a pass the client is opened, sendPass builds and sends the request and stores
 * the answer in the result file, and the client is closed; the loop then reopens that file to read
 * the status and Location. State moves between passes in FetchRequest (needAuth after a 401, a new
 * URL after a redirect), while cookies and the authentication challenge stay in the client.
 */
#include "pgf/fetch_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pgf/net_client.h"
#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The body arrives in small pieces: one large stdio buffer makes few writes of them.
FILE* createResultFile(const std::string& path, std::vector<char>* buffer) {
  // O_NOFOLLOW makes the open fail when the path itself is a symbolic link. Truncation happens
  // here, since fdopen with "w+b" does not truncate; mode 0600 applies only to a newly created
  // file.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w+b");
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  // The stream uses this memory until it is closed, so the caller's vector must outlive the FILE
  // and not be resized meanwhile. setvbuf has to come before the first read or write.
  buffer->resize(kResultBuffer);
  std::setvbuf(f, buffer->data(), _IOFBF, buffer->size());
  return f;
}

bool copyInto(HttpBase* client, FILE* source, bool* endsWithLineEnd) {
  char chunk[kCopyChunk];
  char last[2] = {0, 0};
  size_t total = 0, n;
  while ((n = std::fread(chunk, 1, sizeof chunk, source)) > 0) {
    if (!client->appendBytes(chunk, n)) return false;
    // Keeps the last two bytes across chunk borders. If one chunk ends in CR and the next holds
    // only LF, the one-byte branch shifts CR down and leaves CR LF in last.
    if (n >= 2) {
      last[0] = chunk[n - 2];
      last[1] = chunk[n - 1];
    } else {
      last[0] = last[1];
      last[1] = chunk[0];
    }
    total += n;
  }
  if (std::ferror(source)) return false;
  if (endsWithLineEnd) *endsWithLineEnd = total >= 2 && last[0] == '\r' && last[1] == '\n';
  return true;
}

bool buildAndSend(HttpInet* client, FetchRequest* r, FILE* result) {
  FilePtr headerFile, bodyFile;
  if (!r->headerPath.empty() && !(headerFile = FilePtr(std::fopen(r->headerPath.c_str(), "rb"))))
    return false;
  if (!r->bodyPath.empty() && !(bodyFile = FilePtr(std::fopen(r->bodyPath.c_str(), "rb"))))
    return false;
  if (headerFile) {
    bool lineEnd = false;
    if (!copyInto(client, headerFile.get(), &lineEnd)) return false;
    // Without its own line end, the file's last header would run together with the next one
    // written.
    if (!lineEnd && !client->appendLine("")) return false;
  }
  if (r->needAuth) {
    AuthRequest auth{r->method.c_str(), client->path().c_str(), r->user.c_str(),
                     r->password.c_str()};
    if (!addAuthorization(client, client->challenge(), auth)) return false;
    // The header belongs to this pass only: a redirect that follows is requested without
    // credentials until another 401 asks for them.
    r->needAuth = false;
  }
  if (!r->referrer.empty() &&
      !(client->appendText("Referer: ") && client->appendLine(r->referrer.c_str())))
    return false;
  // Cookies are matched against the URL the client has open now, so after a redirect the new host
  // and path decide.
  CookieRequest to{client->host().c_str(), client->path().c_str(), client->secure(),
                   cookieClockNow()};
  if (!client->jar().appendCookieHeader(client, to)) return false;
  size_t bodySize = bodyFile ? openFileSize(bodyFile.get()) : 0;
  if (bodySize > kMaxRequestBody) return false;
  if (bodySize > 0) {
    char line[48];
    std::snprintf(line, sizeof line, "Content-Length: %zu\r\n", bodySize);
    if (!client->appendText(line)) return false;
  }
  // From here on the client's append calls write to the body block, so all headers must be written
  // by now.
  if (!client->endHeaders()) return false;
  if (bodyFile && (!copyInto(client, bodyFile.get(), nullptr) || !client->bodyReady()))
    return false;
  return client->transact(result);
}

}  // namespace

// A 401 with no user name ends here and also removes the stored 401 answer; fetchLoop still
// returns 401, because its status is unchanged.
bool sendPass(HttpInet* client, FetchRequest* r) {
  if (r->needAuth && r->user.empty()) {
    std::fprintf(stderr, "Needs username and password");
    std::remove(r->resultPath.c_str());
    return false;
  }
  std::vector<char> buffer;
  FILE* result = createResultFile(r->resultPath, &buffer);
  bool ok = result && buildAndSend(client, r, result);
  // Buffered bytes may reach the disk only at fclose, so its result decides too. It must also run
  // before buffer goes out of scope.
  if (result && std::fclose(result) != 0) ok = false;
  if (!ok) std::remove(r->resultPath.c_str());
  return ok;
}

RedirectKind redirectKind(int status) {
  switch (status) {
    case 301: case 302: case 303: return RedirectKind::kAsGet;
    case 307: case 308: return RedirectKind::kSameRequest;
    default: return RedirectKind::kNone;
  }
}

void applyRedirect(RedirectKind kind, const std::string& next, FetchRequest* r) {
  r->url = next;
  r->referrer.clear();
  if (kind != RedirectKind::kAsGet) return;
  r->method = "GET";
  r->headerPath.clear();
  r->bodyPath.clear();
}

int fetchLoop(HttpInet* client, FetchRequest* r) {
  int status = 0, redirects = 0;
  UrlParts start, current;
  bool started = splitUrl(r->url.c_str(), &start);
  // Set once ahead of the loop, so that all passes share one time budget.
  netSetDeadline(r->deadlineSeconds);
  for (;;) {
    if (netAbortRequested()) break;
    if (!r->client.silent) std::printf("%s\r\n", r->url.c_str());
    bool sent = client->open(r->method.c_str(), r->url.c_str()) && sendPass(client, r);
    client->close();
    if (!sent) {
      if (netDeadlinePassed())
        std::fprintf(stderr, "No whole answer within %d seconds\n", r->deadlineSeconds);
      break;
    }
    FilePtr result(std::fopen(r->resultPath.c_str(), "rb"));
    if (!result) break;
    // Two 401s in a row mean the credentials were refused, and the run ends. The sequence 401,
    // 302, 401 gets another try, as previous is then 302.
    int previous = status;
    status = int(resultStatus(result.get()));
    if (status == 401) {
      // Credentials go only to the origin the run was started for: never to another
      // port, nor from https to http.
      if (previous == 401 || !started || !splitUrl(r->url.c_str(), &current) ||
          !sameOrigin(current, start))
        break;
      r->needAuth = true;
      continue;
    }
    RedirectKind kind = redirectKind(status);
    if (kind == RedirectKind::kNone) break;
    NarrowPtr location(resultLocation(result.get()));
    std::string next;
    // The redirect is counted last, after its target has proved usable; 401 retries do not count.
    // When the count passes kMaxRedirects, the loop ends with the redirect status and its result
    // file stays.
    if (!location || std::strlen(location.get()) > kMaxUrl ||
        !redirectTarget(r->url, location.get(), &next) || ++redirects > kMaxRedirects)
      break;
    applyRedirect(kind, next, r);
  }
  return status;
}

namespace {

// Tells the caller why the run failed, into the file it named (never a new file).
void writeReason(const std::string& path, int status) {
  if (path.empty()) return;
  // An abort outranks a recorded network failure, which outranks the status: a plain 404 gives
  // "HTTP status 404".
  std::string reason = netLastFailure();
  if (netAbortRequested()) reason = "aborted";
  else if (reason.empty() && status > 0) reason = "HTTP status " + std::to_string(status);
  else if (reason.empty()) reason = "no answer";
  if (reason.size() > kMaxReasonBytes) reason.resize(kMaxReasonBytes);
  for (char& c : reason) if (c == '\r' || c == '\n') c = ' ';
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t n = write(fd, reason.data(), reason.size());
  (void)n;   // best effort: the caller falls back to its own text
  close(fd);
}

}  // namespace

int runFetch(FetchRequest* r) {
  // The failure text outlives a run, so an old one must not be reported for this fetch.
  netClearLastFailure();
  HttpInet client(r->client);
  if (!r->cookiePath.empty()) client.jar().load(r->cookiePath.c_str());
  int status = fetchLoop(&client, r);
  // Cookies gathered in a run that does not end in 200 are not written back. An abort after a
  // final 200 still saves them, though the exit code is 1.
  if (status == 200 && !r->cookiePath.empty()) client.jar().save(r->cookiePath.c_str());
  bool ok = status == 200 && !netAbortRequested();
  if (!ok) writeReason(r->reasonPath, status);
  return ok ? 0 : 1;
}

}  // namespace pgf
