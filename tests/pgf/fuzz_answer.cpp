// Fuzz target for everything an answer can feed: Set-Cookie values, challenges,
// header blocks, page starts, redirect targets and jar files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pgf/auth_challenge.h"
#include "pgf/cookie_jar.h"
#include "pgf/http_inet.h"
#include "pgf/net_client.h"
#include "pgf/url.h"
#include "tests/pgf/recording_client.h"

namespace {

// mkstemp fills in the X's in place, so the template must be a writable array and not a pointer to
// a literal. It also creates the file; only the name is needed, so the descriptor is closed at
// once.
std::string jarPath() {
  char name[] = "/tmp/pgf-fuzz-jar-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

}  // namespace

// The first byte picks the parser and the rest is its input: a first byte of 7 gives 7 % 5 = 2,
// the header and charset case. An empty input has no such byte and is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string text(input.c_str());   // up to the first NUL, as header values arrive
  RecordingClient client;
  switch (data[0] % 5) {
    case 0: {
      pgf::CookieJar jar;
      jar.addFromHeader(text.c_str(), "www.example.com", "/a/b?c=/d");
      // The same text now serves as header, host and path together.
      jar.addFromHeader(text.c_str(), text.c_str(), text.c_str());
      jar.appendCookieHeader(&client, "www.example.com", "/a/b");
      break;
    }
    case 1: {
      pgf::AuthChallenge c;
      pgf::parseChallenge(&c, text.c_str());
      pgf::addAuthorization(&client, c, pgf::AuthRequest{"GET", "/x", "user", "secret"});
      break;
    }
    case 2: {
      std::string value;
      pgf::netHeaderValue(input, "Location", &value, 4096);
      pgf::charsetFromBody(input);
      break;
    }
    case 3: {
      pgf::UrlParts parts;
      pgf::splitUrl(text.c_str(), &parts);
      std::string next;
      pgf::redirectTarget("http://host/a/b", text.c_str(), &next);
      break;
    }
    default: {
      // Static, so a process makes one file and later runs overwrite it.
      static const std::string path = jarPath();
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return 0;
      std::fwrite(input.data(), 1, input.size(), f);
      // Closing flushes the buffered bytes, which load must find in the file.
      std::fclose(f);
      pgf::CookieJar jar;
      if (jar.load(path.c_str())) jar.appendCookieHeader(&client, "h", "/");
      break;
    }
  }
  return 0;
}
