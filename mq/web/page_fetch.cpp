/*
 * Turns a page request into a result file. A GET may be met from the page cache; otherwise the
 * request is described as tool input, run by the session's worker, and judged by exit code and
 * then HTTP status before the file is registered. Data passes to and from the tool through scratch
 * files named by path, so the result file is created and closed before the run and reopened after
 * it. A result can then be classified by its media type or rewritten as UTF-16 under the same file
 * ID, which keeps that ID valid for its holders.
 */
#include "mq/web/page_fetch.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "mq/core/fetch_proxy.h"
#include "mq/core/file_registry.h"
#include "mq/core/program_paths.h"
#include "mq/core/setting_keys.h"
#include "mq/text/charset_convert.h"
#include "mq/web/browser.h"
#include "mq/web/fetch_command.h"
#include "mq/web/fetch_worker.h"
#include "mq/web/web_limits.h"
#include "pgf/fetch_result.h"
#include "pgf/pgf_constants.h"

namespace {

constexpr size_t kMaxProxyAddress = 127;
constexpr size_t kMaxProxyCredential = 63;

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// An empty string means the file has no usable name; describeRequest gives up on that for the
// header, body and result files.
std::string pathOf(FileID id) {
  NarrowPtr name(scratchFileName(id));
  return name ? std::string(name.get()) : std::string();
}

// An oversized value becomes empty instead of being cut, since a shortened address or password
// would be a different one. With a limit of 63, a value of 63 characters passes and one of 64
// gives "".
std::string bounded(const std::string& s, size_t limit) { return s.size() > limit ? "" : s; }

void addProxy(FetchCommandInput* in) {
  FetchProxy p = currentFetchProxy();
  if (!p.active) return;
  in->proxyAddress = bounded(p.address, kMaxProxyAddress);
  in->proxyPort = p.port;
  in->proxyUser = bounded(p.user, kMaxProxyCredential);
  in->proxyPassword = bounded(p.password, kMaxProxyCredential);
}

const std::vector<std::u16string>& secretsOf(const PageRequest& r) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<std::u16string> kNoNames;
  return r.secretFields ? *r.secretFields : kNoNames;
}

// The URL as it may be logged.
std::u16string shownUrl(const Browser& b, const PageRequest& r, const WChar* url) {
  return maskUrlSecrets(url, b.login().password, secretsOf(r));
}

// Fills the command input; false when a scratch file cannot be named.
bool describeRequest(Browser& b, const PageRequest& r, FileID result, FetchCommandInput* in) {
  static const std::vector<std::u16string> kNoNames;
  const SiteLogin& login = b.login();
  in->method = r.method;
  in->url = toNarrowString(r.url);
  // A page reached by a GET form with a password field must not pass that on.
  // Such a URL itself goes to the fetch tool through its environment, not its argv.
  in->urlHoldsSecret = shownUrl(b, r, r.url) != std::u16string(r.url);
  // Only the login password is masked here. The request's secret field names describe the form
  // being sent now, so they are not applied to the page it was sent from.
  if (r.referrer && *r.referrer)
    in->referrer = toNarrowString(maskUrlSecrets(r.referrer, login.password, kNoNames).c_str());
  // Header and body are optional, but one that was supplied and has no path must stop the fetch,
  // or the request would go out without it.
  if (r.header && (in->headerPath = pathOf(r.header)).empty()) return false;
  if (r.data && (in->dataPath = pathOf(r.data)).empty()) return false;
  if ((in->resultPath = pathOf(result)).empty()) return false;
  if (FileID jar = b.record().word(kAccountCookieJar)) in->cookiePath = pathOf(jar);
  std::string start = login.startUrl ? toNarrowString(login.startUrl.get()) : std::string();
  // Without the origin test the account's password would go to whatever host a link or form points
  // at.
  if (sameOrigin(in->url.c_str(), start.c_str()) && login.accountLength) {
    in->user = toNarrowString(login.accountName().c_str());
    in->password = toNarrowString(login.password);
  }
  in->timeoutSeconds = b.fetchTimeoutSeconds;
  in->userAgent = login.userAgent;
  addProxy(in);
  return true;
}

void logRequest(Browser& b, const PageRequest& r) {
  if (std::strlen(r.method) > kMaxLoggedMethod) return;
  std::u16string shown = shownUrl(b, r, r.url);
  WStringPtr m(wideFromNarrow(r.method));
  b.log().info(u"%s %s", {m.get(), shown.c_str()});
}

// The fetch tool's own words for a failed run, widened for the log; empty without.
std::u16string failureReason(FileID reasonFile) {
  size_t length = 0;
  NarrowPtr text(reasonFile ? readScratchFile(reasonFile, &length) : nullptr);
  std::u16string out;
  // Control bytes such as line breaks become spaces, so the tool's text stays on one log line.
  // Other bytes are widened one for one, not decoded as UTF-8, and the length is capped.
  for (size_t i = 0; text && i < length && i < kMaxLoggedReason; ++i) {
    unsigned char c = static_cast<unsigned char>(text.get()[i]);
    out += c < 0x20 ? u' ' : WChar(c);
  }
  return out;
}

// The tool ends the fetch itself at its deadline; the margin covers its start and the
// writing of the result, after which the session's worker is killed.
bool runTool(Browser& b, const FetchCommandInput& in) {
  FetchCommand c = buildFetchCommand(shippedPath(kFetchToolPath), in);
  int limitSeconds = in.timeoutSeconds + kChildWaitMarginSeconds;
  WorkerAnswer answer = b.fetchWorker().run(c, limitSeconds * 1000);
  // run() has finished with the command by now, so the secret values in its environment are
  // overwritten before the strings are freed.
  for (auto& kv : c.environment) explicit_bzero(kv.second.data(), kv.second.size());
  switch (answer.outcome) {
    case WorkerOutcome::kAnswered: return answer.exitCode == 0;
    case WorkerOutcome::kTimedOut:
      b.log().info(u"The fetch tool did not finish within %d seconds and was ended",
                   {limitSeconds});
      return false;
    case WorkerOutcome::kDied:
      b.log().info(u"The fetch tool ended before it answered; the next page starts it again");
      return false;
    // This outcome also covers a request that could not be encoded, or not written to the worker
    // in either attempt. Nothing is logged here; fetchPage reports the failure.
    case WorkerOutcome::kNotStarted: return false;
  }
  return false;
}

// A 401 from another origin than the start page's is not answered with the account's
// credentials; the log says why the page failed.
void noteRefusedChallenge(Browser& b, const PageRequest& r, FILE* answer) {
  if (!b.login().accountLength || !b.login().startUrl) return;
  NarrowPtr final(resultFinalUrl(answer));
  // After redirects the challenge comes from the last address, so the final URL decides; the
  // requested one stands in when the result names none.
  std::string url = final ? std::string(final.get()) : toNarrowString(r.url);
  std::string start = toNarrowString(b.login().startUrl.get());
  if (sameOrigin(url.c_str(), start.c_str())) return;
  WStringPtr wide(wideFromNarrow(url.c_str()));
  if (!wide) return;
  b.log().info(u"Authentication asked by %s refused: credentials go only to the start page's "
               u"origin",
               {shownUrl(b, r, wide.get()).c_str()});
}

}  // namespace

bool fetchPage(Browser& b, const PageRequest& r, FileID* result) {
  *result = kNoFile;
  if (b.mustStop()) return false;
  bool get = strcasecmp(r.method, "GET") == 0;
  // The start page is the login page: always fresh, since its form may carry a token
  // bound to this visit's cookies.
  const WChar* start = b.login().startUrl.get();
  // Exact text comparison: a differently written URL of the same page does not count as the start
  // page and may come from the cache.
  bool startPage = start && wcompare(r.url, start) == 0;
  if (get && !startPage) {
    if (FileID cached = FileRegistry::pageFor(b.login().userName, r.url)) {
      if (b.logCacheHits) b.log().info(u"From the cache: %s", {shownUrl(b, r, r.url).c_str()});
      *result = cached;
      return true;
    }
  }
  if (wlen(r.url) >= kMaxFetchUrlUnits) return false;
  logRequest(b, r);
  FileID out = kNoFile;
  FILE* f = createScratchFile(&out);
  if (!f) { b.log().report(MessageKey::kDownloadErr); return false; }
  // Only the file and its ID are needed here; the tool writes to it by path.
  std::fclose(f);
  FetchCommandInput in;
  FileID reason = kNoFile;
  // The reason file is optional: without it the fetch still runs and only the explanation is
  // missing from the log.
  if (FILE* rf = createScratchFile(&reason)) std::fclose(rf);
  if (reason) in.reasonPath = pathOf(reason);
  bool ok = describeRequest(b, r, out, &in) && runTool(b, in);
  // Wiped before any of the returns below, so success and failure both pass through here.
  explicit_bzero(in.password.data(), in.password.size());
  explicit_bzero(in.proxyPassword.data(), in.proxyPassword.size());
  FilePtr answer(openScratchFile(out, "rb"));
  // A failed run can still leave a readable result, so the 401 must be looked at before the reset
  // below. From there on a null answer stands for failure, whether the tool failed or its file
  // could not be opened.
  if (!ok && answer && resultStatus(answer.get()) == 401) noteRefusedChallenge(b, r, answer.get());
  if (!ok) answer.reset();
  std::u16string why = answer ? std::u16string() : failureReason(reason);
  if (reason) deleteScratchFile(reason);
  if (!answer) {
    b.log().reportWith(MessageKey::kDownloadErr, why.c_str());
    deleteScratchFile(out);
    return false;
  }
  // Recorded for every run that succeeded, even when the status checked next is, say, 404.
  b.record().setWord(kAccountLastFetch, uint32_t(std::time(nullptr)));
  uint32_t status = resultStatus(answer.get());
  answer.reset();
  // The tool succeeded but the page did not: the file is deleted and never registered, so an error
  // page cannot be served from the cache later.
  if (status != 200) { deleteScratchFile(out); return false; }
  // Only a GET is registered under its URL; the answer to a POST depends on the body sent, so it
  // gets null instead.
  FileRegistry::registerPage(b.login().userName, get ? r.url : nullptr, out);
  *result = out;
  return true;
}

int fetchTimeoutSetting(const SettingsStore& settings) {
  int seconds = settings.integer(kSettingFetchTimeout.narrow, kDefaultFetchSeconds);
  // Zero and negative settings become 1 second; values above the tool's maximum are lowered to it.
  if (seconds < 1) return 1;
  return seconds > pgf::kMaxDeadlineSeconds ? pgf::kMaxDeadlineSeconds : seconds;
}

int contentKind(FileID result) {
  static const struct { const char* type; int kind; } kKinds[] = {
      {"text/html", kContentHtml},           {"text/javascript", kContentScript},
      {"text/ecmascript", kContentScript},   {"text/jscript", kContentScript},
      {"text/livescript", kContentScript},   {"text/x-javascript", kContentScript},
      {"application/ecmascript", kContentScript}, {"application/javascript", kContentScript},
      {"application/x-ecmascript", kContentScript}, {"application/x-javascript", kContentScript},
      {"image/jpeg", kContentJpeg},          {"image/gif", kContentGif},
      {"image/png", kContentPng}};
  FilePtr f(openScratchFile(result, "rb"));
  if (!f) return kContentOther;
  NarrowPtr type(resultContentType(f.get()));
  if (!type) return kContentOther;
  std::string head(type.get(), strnlen(type.get(), kContentTypeScan));
  for (const auto& k : kKinds) {
    size_t n = std::strlen(k.type);
    // A case-insensitive prefix match, so that parameters do not matter: "Text/HTML;
    // charset=utf-8" still gives kContentHtml.
    if (head.size() >= n && strncasecmp(head.c_str(), k.type, n) == 0) return k.kind;
  }
  return kContentOther;
}

namespace {

// Copies a text section of the old result into the new one; upper-cased on request.
bool copyTextSection(FILE* in, FILE* out, const FetchResultHeader& old,
                     FetchResultHeader* fresh, ResultSection s, bool upper) {
  NarrowPtr text(readResultSection(in, old.offset(s), old.length(s)));
  if (!text) return false;
  // The length is taken up to the first NUL, so anything behind one in the old section is not
  // copied.
  size_t n = std::strlen(text.get());
  if (upper)
    for (size_t i = 0; i < n; ++i) text.get()[i] = char(std::toupper((unsigned char)text.get()[i]));
  return appendResultSection(out, fresh, s, text.get(), n, true);
}

bool writeConverted(CharsetCache* converter, const char* defaultCharset, FILE* in, FILE* out,
                    FetchResultHeader* h) {
  // Appending sections changes *h, so the source offsets must be read from this copy.
  FetchResultHeader old = *h;
  // Reserves the header's space at the front; the real offsets are known only at the end, when it
  // is written again.
  if (!writeResultHeader(out, *h)) return false;
  if (!copyTextSection(in, out, old, h, kSectionUrl, false)) return false;
  if (!copyTextSection(in, out, old, h, kSectionContentType, false)) return false;
  h->setSection(kSectionCharset, 0, 0);
  std::string charset = defaultCharset ? defaultCharset : "";
  // A charset named by the result wins over the default, which serves only when the section is
  // absent (offset 0).
  if (old.offset(kSectionCharset)) {
    if (!copyTextSection(in, out, old, h, kSectionCharset, true)) return false;
    NarrowPtr c(resultCharset(in));
    charset = c ? std::string(c.get()) : std::string();
  }
  size_t size = openFileSize(in);
  uint32_t bodyAt = old.offset(kSectionBody), bodyLength = old.length(kSectionBody);
  // Added in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and pass as
  // inside the file.
  if (bodyAt && uint64_t(bodyAt) + bodyLength > size) return false;
  if (std::fseek(out, 0, SEEK_END) != 0) return false;
  long start = std::ftell(out);
  if (bodyAt && bodyLength) {
    if (std::fseek(in, long(bodyAt), SEEK_SET) != 0) return false;
    if (!decodeToUtf16(converter, charset.c_str(), out, in, bodyLength)) return false;
  }
  long end = std::ftell(out);
  // The converted length is known only from the file positions. ftell gives -1 on error, and 0 is
  // impossible behind a header. Without a body, start equals end and the section gets length 0.
  if (start <= 0 || end < start) return false;
  h->setSection(kSectionBody, uint32_t(start), uint32_t(end - start));
  h->words[1] |= kResultConvertedFlag;
  return std::fseek(out, 0, SEEK_SET) == 0 && writeResultHeader(out, *h);
}

// A result that cannot be converted is gone, and so is its page-cache entry.
void dropResult(FileID result) {
  // A file the registry does not know has no entry to forget, so it is deleted directly.
  if (!FileRegistry::forgetPage(result)) deleteScratchFile(result);
}

}  // namespace

bool convertToText(Browser& b, const char* defaultCharset, FileID result) {
  FilePtr in(openScratchFile(result, "rb"));
  FetchResultHeader h;
  if (!in || !b.converter() || !readResultHeader(in.get(), &h)) {
    in.reset();
    dropResult(result);
    return false;
  }
  // Converting twice would decode UTF-16 as if it were still in the page's charset.
  if (h.flags() & kResultConvertedFlag) return true;
  FileID fresh = kNoFile;
  FilePtr out(createScratchFile(&fresh));
  bool ok = out && writeConverted(b.converter(), defaultCharset, in.get(), out.get(), &h);
  // fclose comes first in the expression so that it runs even after a failure, and its result
  // counts because buffered data may fail to reach the disk only now. release() keeps FilePtr from
  // closing the file a second time.
  if (out) ok = std::fclose(out.release()) == 0 && ok;
  in.reset();
  // The new file takes over the old ID, so callers and the page cache need no update. If the
  // rename fails the old file is already gone, and the cleanup below removes the new one and the
  // cache entry.
  if (ok) ok = deleteScratchFile(result) && renameScratchFile(fresh, result);
  if (!ok) {
    if (fresh) deleteScratchFile(fresh);
    dropResult(result);
  }
  return ok;
}
