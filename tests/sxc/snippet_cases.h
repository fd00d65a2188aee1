// Tables of snippets with what they print: each runs on the machine and, when duk is
// installed, on duk, and both must print the expected text.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include "tests/sxc/run_helpers.h"

struct SnippetCase {
  const char* name;
  const char* source;
  const char* output;
};
inline void PrintTo(const SnippetCase& v, std::ostream* os) { *os << v.name; }

inline void expectPrintsAsDuk(const SnippetCase& c) {
  ScriptRun r = runSnippet(c.source);
  EXPECT_TRUE(r.ok) << r.reports;
  EXPECT_EQ(c.output, r.output) << r.reports;
  std::string duk;
  if (runDuk(c.source, &duk)) {
    EXPECT_EQ(c.output, duk) << "duk";
  }
}

inline std::string snippetCaseName(const testing::TestParamInfo<SnippetCase>& info) {
  std::string n = info.param.name;
  for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}
