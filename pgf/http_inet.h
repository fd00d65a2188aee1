// HttpInet: HttpBase over the platform client of net_client.h. The request is staged
// in two scratch files (header block, body block) and read back whole just before it
// is sent; the answer is written as a FetchResult, its body streamed in 4096-byte
// pieces. The cookie jar and the last challenge outlive close() and serve later passes.
#pragma once
#include <string>

#include "common/scratch.h"
#include "pgf/auth_challenge.h"
#include "pgf/cookie_jar.h"
#include "pgf/fetch_result.h"
#include "pgf/http_base.h"
#include "pgf/net_client.h"
#include "pgf/url.h"

namespace pgf {

struct HttpInetConfig {
  std::string proxyAddress;
  int proxyPort = 0;
  std::string proxyUser, proxyPassword;
  bool silent = true;
  std::string userAgent;   // empty: kUserAgent
};

class HttpInet : public HttpBase, private NetSink {
 public:
  explicit HttpInet(const HttpInetConfig& config) : config_(config) {}
  ~HttpInet() override { close(); }
  HttpInet(const HttpInet&) = delete;
  HttpInet& operator=(const HttpInet&) = delete;

  bool open(const char* method, const char* url) override;
  void close() override;
  bool appendText(const char* text) override;
  bool appendBytes(const void* data, size_t length) override;
  bool appendLine(const char* text) override;
  bool bodyReady() override;
  bool endHeaders() override;
  bool transact(FILE* resultFile) override;
  void abort() override;

  const std::string& host() const { return url_.host; }
  const std::string& path() const { return url_.path; }
  bool secure() const { return url_.secure; }
  const FetchResultHeader& resultHeader() const { return header_; }
  CookieJar& jar() { return jar_; }
  AuthChallenge& challenge() { return challenge_; }

 private:
  bool onHead(const NetResponseHead& head) override;
  bool onBody(const char* data, size_t length) override;
  bool writeTextSection(ResultSection s, const std::string& text);
  void readHeaderLines(const std::string& raw);
  void printHeaderBlock();

  HttpInetConfig config_;
  FetchResultHeader header_;
  CookieJar jar_;
  AuthChallenge challenge_;
  UrlParts url_;
  std::string urlCopy_;
  ScratchFile headerFile_, bodyFile_;
  ScratchFile* current_ = nullptr;
  size_t currentBytes_ = 0;
  NetSession session_;
  NetConnection connection_;
  NetRequest* request_ = nullptr;
  // Per transaction.
  FILE* result_ = nullptr;
  bool bodyStarted_ = false;
  uint64_t bodyLength_ = 0;
  std::string bodyStart_;   // first bytes, searched for a META charset
};

// The charset a page declares in its first bytes; empty when none.
std::string charsetFromBody(const std::string& start);

}  // namespace pgf
