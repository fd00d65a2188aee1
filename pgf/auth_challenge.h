// HTTP authentication: the last WWW-Authenticate challenge of an answer, and the
// Authorization header (Basic, or Digest with MD5) that answers it.
#pragma once
#include <string>

#include "pgf/http_base.h"

namespace pgf {

struct AuthChallenge {
  bool seen = false;
  bool digest = false;
  bool hasRealm = false, hasNonce = false, hasQop = false;
  std::string realm, nonce, qop;
};

// Replaces the state with the challenge of one header value.
void parseChallenge(AuthChallenge* challenge, const char* value);

struct AuthRequest {
  const char* method;
  const char* path;     // request-URI as sent
  const char* user;
  const char* password;
};

// Appends the Authorization line; false when nothing usable could be written.
bool addAuthorization(HttpBase* client, const AuthChallenge& challenge,
                      const AuthRequest& request);

// Digest pieces, exposed for tests. cnonce is 32 hexadecimal digits.
std::string md5Hex(const std::string& text);
std::string digestResponse(const AuthChallenge& challenge, const AuthRequest& request,
                           const std::string& nc, const std::string& cnonce);

}  // namespace pgf
