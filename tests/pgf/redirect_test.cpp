/*
 * Checks the two steps of following a redirect: a status is turned into a kind, and the kind then
 * decides how a request is rewritten in place for the next URL. A table covers the first step. The
 * second is run on the same POST request for both kinds that lead on, so the two tests differ only
 * in what survives.
 */
#include <gtest/gtest.h>

#include "pgf/fetch_driver.h"

namespace {

TEST(Redirect, KindByStatus) {
  struct {
    int status;
    pgf::RedirectKind kind;
  } cases[] = {
      {200, pgf::RedirectKind::kNone},        {300, pgf::RedirectKind::kNone},
      {301, pgf::RedirectKind::kAsGet},       {302, pgf::RedirectKind::kAsGet},
      {303, pgf::RedirectKind::kAsGet},       {304, pgf::RedirectKind::kNone},
      {305, pgf::RedirectKind::kNone},        {306, pgf::RedirectKind::kNone},
      {307, pgf::RedirectKind::kSameRequest}, {308, pgf::RedirectKind::kSameRequest},
      {401, pgf::RedirectKind::kNone},        {0, pgf::RedirectKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(pgf::redirectKind(c.status), c.kind) << c.status;
}

// Each field set here is non-empty, so a field that was cleared can be told from one that was
// kept.
pgf::FetchRequest postRequest() {
  pgf::FetchRequest r;
  r.method = "POST";
  r.url = "http://h/login";
  r.referrer = "http://h/form";
  r.headerPath = "/tmp/h";
  r.bodyPath = "/tmp/b";
  return r;
}

TEST(Redirect, AsGetDropsMethodHeaderFileAndBody) {
  pgf::FetchRequest r = postRequest();
  pgf::applyRedirect(pgf::RedirectKind::kAsGet, "http://h/inbox", &r);
  EXPECT_EQ(r.url, "http://h/inbox");
  EXPECT_EQ(r.method, "GET");
  EXPECT_TRUE(r.referrer.empty());
  EXPECT_TRUE(r.headerPath.empty());
  EXPECT_TRUE(r.bodyPath.empty());
}

TEST(Redirect, SameRequestKeepsMethodHeaderFileAndBody) {
  pgf::FetchRequest r = postRequest();
  pgf::applyRedirect(pgf::RedirectKind::kSameRequest, "http://h/login2", &r);
  EXPECT_EQ(r.url, "http://h/login2");
  EXPECT_EQ(r.method, "POST");
  // The referrer goes even when the rest of the request is repeated.
  EXPECT_TRUE(r.referrer.empty());
  EXPECT_EQ(r.headerPath, "/tmp/h");
  EXPECT_EQ(r.bodyPath, "/tmp/b");
}

}  // namespace
