/*
 * Performs one HTTP pass and writes the answer as a result file. Request headers and body are
 * collected in two scratch files, and current_ points at the one that the append methods write to.
 * transact sends both and passes this object to netSend as the receiver: onHead stores the text
 * sections and starts the body section, onBody appends the data, and transact completes the header
 * at the end. Neither open nor close resets the cookie jar or the challenge, so what one answer
 * sets is there for the next pass.
 */
#include "pgf/http_inet.h"

#include <algorithm>
#include <cstring>

#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

namespace {

void printSeparator() {
  std::printf("%s\r\n", std::string(kSeparatorWidth, '-').c_str());
}

// Credentials stay off the console even in verbose mode.
bool secretLine(const char* line) {
  return startsNoCase(line, "Authorization:") || startsNoCase(line, "Proxy-Authorization:");
}

// Prints line by line, so that only the secret lines are cut: "Authorization: Basic abc" appears
// as "Authorization: (hidden)". The colon search cannot fail there, because secretLine has just
// matched a name that includes it.
void printBlockMasked(const char* block) {
  for (const char* p = block; *p;) {
    const char* end = std::strchr(p, '\n');
    size_t n = end ? size_t(end - p + 1) : std::strlen(p);
    if (secretLine(p)) {
      const char* colon = std::strchr(p, ':');
      std::printf("%.*s (hidden)\r\n", int(colon - p + 1), p);
    } else {
      std::printf("%.*s", int(n), p);
    }
    p += n;
  }
}

}  // namespace

// Looks for a charset that stands behind a CONTENT=, as in an HTML meta element. Only ASCII
// letters are raised, one byte for one, so positions in upper also hold in start. In <meta
// charset="x"><meta content="text/html; charset=utf-8"> the first charset (6) lies before content
// (24); the search resumes at 24, finds the charset at 44 and reads the token from 52.
std::string charsetFromBody(const std::string& start) {
  std::string upper(start);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  size_t from = 0;
  for (;;) {
    size_t charset = upper.find("CHARSET=", from);
    size_t content = upper.find("CONTENT=", from);
    if (charset == std::string::npos || content == std::string::npos) return std::string();
    if (charset > content) return charsetToken(start.c_str() + charset + 8);
    from = content;
  }
}

bool HttpInet::open(const char* method, const char* url) {
  // A pass that is still open must be closed first, or its request and scratch files would be
  // lost.
  if (request_ || headerFile_.id != kNoFile) return false;
  if (!splitUrl(url, &url_)) return false;
  urlCopy_ = url;
  // Starting from an empty session keeps proxy settings of an earlier pass out. connection_ holds
  // a pointer to session_, so the session must stay in place while the connection is used.
  session_ = NetSession();
  if (config_.proxyPort != 0 && !config_.proxyAddress.empty()) {
    session_.proxy = config_.proxyAddress + ":" + std::to_string(config_.proxyPort);
    if (!config_.proxyUser.empty()) {
      session_.proxyUser = config_.proxyUser;
      session_.proxyPassword = config_.proxyPassword;
    }
  }
  connection_ = NetConnection{&session_, url_.host, url_.port, url_.secure};
  request_ = netOpenRequest(connection_, method, url_.path.c_str());
  if (!request_ || !headerFile_.create()) {
    close();
    return false;
  }
  // From here the append methods work; the standard lines below therefore precede whatever the
  // caller adds.
  current_ = &headerFile_;
  currentBytes_ = 0;
  // The port belongs in Host whenever it is not the scheme's own.
  std::string host = url_.host;
  if (url_.port != url_.defaultPort) host += ":" + std::to_string(url_.port);
  if (!appendLine("Accept: */*") || !appendLine("Accept-Encoding: none") ||
      !appendText("Host: ") || !appendLine(host.c_str()) || !appendText("User-Agent: ") ||
      !appendLine(config_.userAgent.empty() ? kUserAgent : config_.userAgent.c_str())) {
    close();
    return false;
  }
  return true;
}

// Also cleans up after an open that failed halfway, and fetchLoop then calls it a second time. The
// fresh ScratchFile objects clear the ids that open and endHeaders check, and with current_ null
// further appends fail.
void HttpInet::close() {
  headerFile_.closeAndDelete();
  bodyFile_.closeAndDelete();
  headerFile_ = ScratchFile();
  bodyFile_ = ScratchFile();
  current_ = nullptr;
  netCloseRequest(request_);
  request_ = nullptr;
}

bool HttpInet::appendBytes(const void* data, size_t length) {
  if (!current_ || !current_->file) return false;
  // Headers and body have separate limits, and currentBytes_ restarts with each block. A piece
  // that would exceed the limit is refused whole, before anything is written.
  size_t limit = current_ == &headerFile_ ? kMaxHeaderBlock : kMaxRequestBody;
  if (currentBytes_ + length > limit) return false;
  if (length && !current_->write(data, length)) return false;
  currentBytes_ += length;
  return true;
}

bool HttpInet::appendText(const char* text) { return appendBytes(text, std::strlen(text)); }

bool HttpInet::appendLine(const char* text) { return appendText(text) && appendText("\r\n"); }

bool HttpInet::bodyReady() { return current_ && current_->file; }

void HttpInet::printHeaderBlock() {
  size_t length = 0;
  NarrowPtr block(readScratchFile(headerFile_.id, &length));
  printSeparator();
  if (block) printBlockMasked(block.get());
  printSeparator();
}

bool HttpInet::endHeaders() {
  if (current_ != &headerFile_ || !headerFile_.file) return false;
  // Flushed before closing so that a write error is noticed. The closed file keeps its id, by
  // which printHeaderBlock and transact read it back.
  bool flushed = std::fflush(headerFile_.file) == 0;
  headerFile_.close();
  current_ = nullptr;
  if (!flushed) return false;
  if (!config_.silent) printHeaderBlock();
  if (bodyFile_.id != kNoFile || !bodyFile_.create()) return false;
  current_ = &bodyFile_;
  currentBytes_ = 0;
  return true;
}

bool HttpInet::writeTextSection(ResultSection s, const std::string& text) {
  return appendResultSection(result_, &header_, s, text.data(), text.size(), true);
}

// Takes cookies and challenges from the raw answer headers. Since onHead calls this for redirects
// and 401 answers too, cookies set there can go out with the next pass, and addAuthorization finds
// the challenge it needs.
void HttpInet::readHeaderLines(const std::string& raw) {
  for (size_t at = 0; at < raw.size();) {
    size_t end = raw.find("\r\n", at);
    if (end == std::string::npos) end = raw.size();
    std::string line = raw.substr(at, end - at);
    at = end + 2;
    const char* value = nullptr;
    bool auth = startsNoCase(line.c_str(), "WWW-Authenticate:");
    // 17 and 11 are the lengths of the two header names with their colons.
    if (auth) value = line.c_str() + 17;
    else if (startsNoCase(line.c_str(), "Set-Cookie:")) value = line.c_str() + 11;
    if (!value) continue;
    while (*value == ' ' || *value == '\t') ++value;
    if (auth) parseChallenge(&challenge_, value);
    else
      jar_.addFromHeader(value, CookieRequest{url_.host.c_str(), url_.path.c_str(), url_.secure,
                                              cookieClockNow()});
  }
}

bool HttpInet::onHead(const NetResponseHead& head) {
  std::string value;
  if (netHeaderValue(head.rawHeaders, "Location", &value, kQueryBuffer) &&
      !writeTextSection(kSectionLocation, value))
    return false;
  if (netHeaderValue(head.rawHeaders, "Content-Type", &value, kQueryBuffer)) {
    std::string type;
    if (headerToken(value.c_str(), &type) && !writeTextSection(kSectionContentType, type))
      return false;
    const char* at = findNoCase(value.c_str(), "charset=");
    std::string charset = at ? charsetToken(at + 8) : std::string();
    if (!charset.empty() && !writeTextSection(kSectionCharset, charset)) return false;
  }
  if (head.status <= 0) return false;
  // Kept in memory only; the file still says status 0 until transact writes the final header.
  header_.words[0] = uint32_t(head.status);
  if (!writeTextSection(kSectionHeaders, head.rawHeaders)) return false;
  if (!config_.silent) {
    std::printf("%s\r\n", head.rawHeaders.c_str());
    printSeparator();
  }
  readHeaderLines(head.rawHeaders);
  if (!writeTextSection(kSectionUrl, urlCopy_)) return false;
  // The body section is opened last, because onBody writes on from this position: a text section
  // added later would land among the body bytes. Its length stays 0 until transact knows the
  // total.
  if (std::fseek(result_, 0, SEEK_END) != 0) return false;
  long at = std::ftell(result_);
  if (at <= 0) return false;
  header_.setSection(kSectionBody, uint32_t(at), 0);
  bodyStarted_ = true;
  return true;
}

bool HttpInet::onBody(const char* data, size_t length) {
  // Data is refused until onHead has finished, as the body would have no recorded offset.
  if (!bodyStarted_ || bodyLength_ + length > kMaxBodyBytes) return false;
  if (std::fwrite(data, 1, length, result_) != length) return false;
  // Keeps at most the first kCharsetScan bytes, for the charset search after the transfer.
  if (bodyStart_.size() < kCharsetScan)
    bodyStart_.append(data, std::min(length, kCharsetScan - bodyStart_.size()));
  bodyLength_ += length;
  return true;
}

bool HttpInet::transact(FILE* resultFile) {
  header_ = FetchResultHeader();
  result_ = resultFile;
  bodyStarted_ = false;
  bodyLength_ = 0;
  bodyStart_.clear();
  // The blank header reserves its space, so sections start behind it and get nonzero offsets.
  if (!writeResultHeader(resultFile, header_)) return false;
  if (bodyFile_.file) {
    bool flushed = std::fflush(bodyFile_.file) == 0;
    bodyFile_.close();
    if (!flushed) return false;
  }
  current_ = nullptr;
  // Fails unless open and endHeaders have both run, since endHeaders creates the body file.
  if (!request_ || headerFile_.id == kNoFile || bodyFile_.id == kNoFile) return false;
  size_t headersLength = 0, bodyLength = 0;
  NarrowPtr headers(readScratchFile(headerFile_.id, &headersLength));
  NarrowPtr body;
  // An empty body is sent as a null pointer with length 0, so a null from the read below can only
  // mean failure.
  if (scratchFileSize(bodyFile_.id) > 0) {
    body.reset(readScratchFile(bodyFile_.id, &bodyLength));
    if (!body) return false;
  }
  if (!headers || !netSend(request_, headers.get(), headersLength, body.get(), bodyLength, this))
    return false;
  // The body length comes from the count, not the file size, since a charset section may still
  // follow: a body of 1000 bytes at 400 puts it at 1400. The page's own charset is used only when
  // Content-Type gave none.
  header_.setSection(kSectionBody, header_.offset(kSectionBody), uint32_t(bodyLength_));
  if (header_.offset(kSectionCharset) == 0) {
    std::string charset = charsetFromBody(bodyStart_);
    if (!charset.empty() && !writeTextSection(kSectionCharset, charset)) return false;
  }
  // This last write makes the status and section table visible to readers.
  return writeResultHeader(resultFile, header_);
}

void HttpInet::abort() { netAbort(); }

}  // namespace pgf
