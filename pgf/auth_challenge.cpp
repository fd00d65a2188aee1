/*
 * Reads an HTTP authentication challenge and writes the header line that answers it.
 * parseChallenge must run first, since addAuthorization refuses a challenge that was not seen. A
 * Digest answer combines the parsed realm, nonce and qop with a new client nonce through
 * digestResponse, while Basic needs just the encoded user and password. The line goes out in
 * pieces, so a false result can leave part of it with the client.
 */
#include "pgf/auth_challenge.h"

#include <nettle/md5.h>
#include <sys/random.h>

#include <cstdio>
#include <cstring>

#include "common/base64.h"
#include "common/random.h"
#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

namespace {

// headerToken reads from the character after the name, so the name has to include the "=".
bool tokenBehind(const char* value, const char* name, std::string* out) {
  const char* at = findNoCase(value, name);
  return at && headerToken(at + std::strlen(name), out);
}

// Unpredictable client nonce; the C generator only stands in when the kernel source fails.
std::string makeCnonce() {
  uint32_t v[4];
  if (getrandom(v, sizeof v, 0) != ssize_t(sizeof v))
    for (uint32_t& x : v) x = random32();
  char text[33];
  // Four words of eight digits fill 32 characters, and the 33rd holds the NUL.
  std::snprintf(text, sizeof text, "%08x%08x%08x%08x", unsigned(v[0]), unsigned(v[1]),
                unsigned(v[2]), unsigned(v[3]));
  return text;
}

// A quoted Digest field cannot carry a quote, a backslash or a control character.
bool quotable(const char* s) {
  for (; *s; ++s)
    if (*s == '"' || *s == '\\' || static_cast<unsigned char>(*s) < 32) return false;
  return true;
}

bool appendAll(HttpBase* client, std::initializer_list<const char*> pieces) {
  for (const char* p : pieces)
    if (!client->appendText(p)) return false;
  return true;
}

}  // namespace

void parseChallenge(AuthChallenge* c, const char* value) {
  *c = AuthChallenge();
  c->seen = true;
  // A challenge without the word DIGEST is answered as Basic.
  c->digest = findNoCase(value, "DIGEST") != nullptr;
  c->hasRealm = tokenBehind(value, "realm=", &c->realm);
  c->hasNonce = tokenBehind(value, "nonce=", &c->nonce);
  c->hasQop = tokenBehind(value, "qop=", &c->qop);
}

std::string md5Hex(const std::string& text) {
  md5_ctx ctx;
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_init(&ctx);
  md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  md5_digest(&ctx, sizeof digest, digest);
  char hex[2 * MD5_DIGEST_SIZE + 1];
  // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
  // hex[32].
  for (size_t i = 0; i < MD5_DIGEST_SIZE; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return hex;
}

std::string digestResponse(const AuthChallenge& c, const AuthRequest& r,
                           const std::string& nc, const std::string& cnonce) {
  std::string ha1 = md5Hex(std::string(r.user) + ":" + c.realm + ":" + r.password);
  if (c.hasQop && c.qop.size() == 8 && startsNoCase(c.qop.c_str(), "md5-sess"))
    ha1 = md5Hex(ha1 + ":" + c.nonce + ":" + cnonce);
  std::string ha2 = md5Hex(std::string(r.method) + ":" + r.path);
  // Without a qop the counter and the client nonce stay out of the hash.
  if (!c.hasQop) return md5Hex(ha1 + ":" + c.nonce + ":" + ha2);
  return md5Hex(ha1 + ":" + c.nonce + ":" + nc + ":" + cnonce + ":" + c.qop + ":" + ha2);
}

bool addAuthorization(HttpBase* client, const AuthChallenge& c, const AuthRequest& r) {
  size_t userLen = std::strlen(r.user), passLen = std::strlen(r.password);
  if (!c.seen || userLen == 0 || passLen == 0 || userLen + passLen > kMaxCredentials)
    return false;
  if (!c.digest) {
    std::string encoded;
    // The length counts the colon: "bob" and "xyz" give 3 + 3 + 1 = 7 bytes. The temporary string
    // lives until the call ends.
    base64Encode((std::string(r.user) + ":" + r.password).data(), userLen + passLen + 1, 0,
                 &encoded);
    return appendAll(client, {"Authorization: ", "Basic "}) && client->appendLine(encoded.c_str());
  }
  if (!c.hasRealm || !c.hasNonce || !quotable(r.user) || !quotable(r.path)) return false;
  char nc[16];
  // The count is 00000001 because each answer gets a new client nonce; the same text goes into the
  // hash and the header.
  std::snprintf(nc, sizeof nc, "%08d", 1);
  std::string cnonce = makeCnonce();
  std::string response = digestResponse(c, r, nc, cnonce);
  if (!appendAll(client, {"Authorization: ", "Digest ", "username=\"", r.user, "\", ",
                          "realm=\"", c.realm.c_str(), "\", "}))
    return false;
  if (c.hasQop && !appendAll(client, {"qop=\"", c.qop.c_str(), "\", "})) return false;
  return appendAll(client, {"algorithm=md5, ", "uri=\"", r.path, "\", ", "nonce=\"",
                            c.nonce.c_str(), "\", ", "nc=", nc, ", ", "cnonce=\"",
                            cnonce.c_str(), "\", ", "response=\"", response.c_str(), "\"\r\n"});
}

}  // namespace pgf
