/*
 * Answers an HTTP authentication challenge: parses the header value, then writes the Authorization
 * line for Basic or Digest to a client. RecordingClient keeps what was written as text, so the
 * tests compare whole lines. Digest hashes are also checked directly through digestResponse, with
 * a given count and client nonce, because the line itself contains a cnonce the test cannot know
 * beforehand.
 */
#include "pgf/auth_challenge.h"

#include <gtest/gtest.h>


#include "tests/pgf/recording_client.h"

using pgf::AuthChallenge;
using pgf::AuthRequest;

namespace {

// Starts from an empty challenge each time, so nothing from an earlier header can affect a case.
AuthChallenge challenge(const char* value) {
  AuthChallenge c;
  pgf::parseChallenge(&c, value);
  return c;
}

// A later header replaces the earlier one entirely: after the Basic header the Digest nonce and
// qop are gone. Parameter names match in either case, single and double quotes both work, and
// "auth,auth-int" is reduced to "auth".
TEST(AuthChallenge, ParsesTheLastHeader) {
  AuthChallenge c;
  pgf::parseChallenge(&c, "Digest REALM=\"r1\", nonce=\"n1\", qop=\"auth,auth-int\"");
  EXPECT_TRUE(c.seen && c.digest);
  EXPECT_EQ(c.realm, "r1");
  EXPECT_EQ(c.nonce, "n1");
  EXPECT_EQ(c.qop, "auth");
  pgf::parseChallenge(&c, "Basic realm='x y'");
  EXPECT_FALSE(c.digest);
  EXPECT_EQ(c.realm, "x y");
  EXPECT_FALSE(c.hasNonce || c.hasQop);
}

TEST(AuthChallenge, BasicSendsBase64OfUserColonPassword) {
  RecordingClient client;
  ASSERT_TRUE(pgf::addAuthorization(&client, challenge("Basic realm=\"r\""),
                                    AuthRequest{"GET", "/", "u", "p"}));
  // The three bytes "u:p" encode to exactly four characters, so no padding appears.
  EXPECT_EQ(client.text, "Authorization: Basic dTpw\r\n");
}

// The worked example of the Digest scheme's own definition.
TEST(AuthChallenge, DigestResponseMatchesThePublishedExample) {
  AuthChallenge c = challenge(
      "Digest realm=\"testrealm@host.com\", qop=\"auth\", "
      "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\"");
  AuthRequest r{"GET", "/dir/index.html", "Mufasa", "Circle Of Life"};
  EXPECT_EQ(pgf::digestResponse(c, r, "00000001", "0a4f113b"),
            "6629fae49393a05397450978507c4ef1");
}

TEST(AuthChallenge, DigestWithoutQopUsesTheThreePartResponse) {
  AuthChallenge c = challenge("Digest realm=\"r\", nonce=\"abc\"");
  // With no qop the count and cnonce stay out of the hash, so "ignored" has no effect on the
  // result.
  AuthRequest r{"GET", "/x", "u", "p"};
  // MD5(MD5("u:r:p") ":abc:" MD5("GET:/x")), computed independently.
  EXPECT_EQ(pgf::digestResponse(c, r, "00000001", "ignored"),
            "359a8fef19d2cfc0d0554f0917b1aae9");
  RecordingClient client;
  ASSERT_TRUE(pgf::addAuthorization(&client, c, r));
  std::string head =
      "Authorization: Digest username=\"u\", realm=\"r\", algorithm=md5, uri=\"/x\", "
      "nonce=\"abc\", nc=00000001, cnonce=\"";
  std::string tail = "\", response=\"359a8fef19d2cfc0d0554f0917b1aae9\"\r\n";
  // The line is checked as a fixed head, 32 unknown characters and a fixed tail. The size must
  // hold first, since the substr positions below depend on it. The response in the tail can be
  // fixed because the cnonce does not enter it without qop.
  ASSERT_EQ(client.text.size(), head.size() + 32 + tail.size()) << client.text;
  EXPECT_EQ(client.text.substr(0, head.size()), head);
  EXPECT_EQ(client.text.substr(head.size() + 32), tail);
  std::string cnonce = client.text.substr(head.size(), 32);
  EXPECT_EQ(cnonce.find_first_not_of("0123456789abcdef"), std::string::npos) << cnonce;
}

TEST(AuthChallenge, DigestWithQopWritesQopField) {
  RecordingClient client;
  ASSERT_TRUE(pgf::addAuthorization(
      &client, challenge("Digest realm=\"r\", nonce=\"n\", qop=\"auth,auth-int\""),
      AuthRequest{"POST", "/p", "u", "p"}));
  // Of the two offered values only "auth" is sent back, between realm and algorithm.
  EXPECT_NE(client.text.find("realm=\"r\", qop=\"auth\", algorithm=md5, "), std::string::npos);
}

TEST(AuthChallenge, RefusedCases) {
  // Joined with a colon these make 401 characters before encoding, too long for addAuthorization,
  // which must refuse rather than cut them.
  std::string longUser(200, 'u'), longPassword(200, 'p');
  struct {
    const char* what;
    AuthChallenge c;
    AuthRequest r;
  } cases[] = {
      {"no challenge", AuthChallenge(), {"GET", "/", "u", "p"}},
      {"empty user", challenge("Basic"), {"GET", "/", "", "p"}},
      {"empty password", challenge("Basic"), {"GET", "/", "u", ""}},
      {"too long", challenge("Basic"), {"GET", "/", longUser.c_str(), longPassword.c_str()}},
      {"digest without nonce", challenge("Digest realm=\"r\""), {"GET", "/", "u", "p"}},
      {"digest without realm", challenge("Digest nonce=\"n\""), {"GET", "/", "u", "p"}},
      {"quote in user", challenge("Digest realm=r, nonce=n"), {"GET", "/", "a\"b", "p"}},
  };
  for (const auto& c : cases) {
    RecordingClient client;
    EXPECT_FALSE(pgf::addAuthorization(&client, c.c, c.r)) << c.what;
  }
  RecordingClient failing;
  // The challenge and credentials are usable here, so the false result has to come from the
  // client's failing write being passed on.
  failing.failAfter = 10;
  EXPECT_FALSE(pgf::addAuthorization(&failing, challenge("Basic"), {"GET", "/", "u", "p"}));
}

}  // namespace
