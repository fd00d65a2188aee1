// The built-ins as page scripts reach them: snippets compiled by the compiler and
// run on a machine with print.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "common/scratch.h"
#include "mq/core/file_registry.h"
#include "sxc/compile.h"
#include "tests/common/test_dir.h"
#include "tools/jsrun/script_runner.h"

namespace {

// Compiles the source, writes the image to a file in a temporary folder and runs it from there. A
// compile error returns early with its message in reports, so the failed comparison of output
// shows the cause.
ScriptRun run(const std::string& js) {
  // Each char becomes one UTF-16 unit, so snippets must be plain ASCII.
  std::u16string text(js.begin(), js.end());
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  ScriptRun result;
  if (!sxc::compileSource(text.data(), text.size(), &image, &diag)) {
    result.reports = "compile error: " + diag.message;
    return result;
  }
  TestDir dir;
  dir.write("image.bin", std::string(image.begin(), image.end()));
  return runImageFile(dir.file("image.bin"));
}

// One script with the exact text it must print; each print ends with a newline.
struct Snippet {
  const char* name;
  const char* source;
  const char* output;
};

// The statements of a snippet share state. In "array order" reverse and sort change b itself, so
// concat starts from the sorted 1,2,3. In "string positions" the second argument of lastIndexOf
// limits where a match may start, so 4 still finds the match at 4.
const Snippet kSnippets[] = {
  {"escape", "print(escape('a b.c-d')); print(escape(5));", "a%20b.c-d\n5\n"},
  {"typeof", "print(typeof(parseInt('x'))); print(typeof(new Date())); print(typeof('s'));",
   "number\nobject\nstring\n"},
  {"parse numbers", "print(parseInt('12.7')); print(parseFloat('2.5')); print(parseInt(12.7));",
   "12\n2.5\n12\n"},
  {"math", "print(Math.max(-5, -3)); print(Math.max()); print(Math.round(-2.5));"
           "print(Math.round(2.5)); print(Math.floor(2.5)); print(Math.PI);",
   "-3\n-Infinity\n-2\n3\n2\n3.141592653589793\n"},
  {"string positions", "var s = 'abcabc'; print(s.indexOf('c', 3)); print(s.lastIndexOf('bc', 4));"
                       "print(s.lastIndexOf('bc', 5)); print('abc'.substring(2, 1));"
                       "print('abcdef'.slice(0, -1)); print(s.length); print('abc'.charCodeAt(5));",
   "5\n4\n4\nb\nabcde\n6\nNaN\n"},
  {"string concat", "print('abc'.concat(1, 'd')); print('Ab'.toUpperCase());", "abcd\nAB\n"},
  {"array constructor", "var a = new Array(1, 2); print(a.length); var b = new Array(1, 'a', true);"
                        "print(b.length); print(b.join()); print(b.join('-'));",
   "2\n3\n1,a,true\n1-a-true\n"},
  {"array order", "var b = new Array(3, 1, 2); print(b.reverse().join()); print(b.sort().join());"
                  "print(b.concat(4, 5).join());",
   "2,1,3\n1,2,3\n1,2,3,4,5\n"},
  {"date parse", "var p = new Date(Date.parse('12/25/2004 10:20:30 +0900'));"
                 "print(p.getUTCHours()); print(p.getUTCDate()); print(p.toGMTString());",
   "1\n25\nSat, 25 Dec 2004 01:20:30 GMT\n"},
};

TEST(BuiltinScripts, Snippets) {
  for (const Snippet& s : kSnippets) {
    ScriptRun r = run(s.source);
    EXPECT_EQ(r.output, s.output) << s.name << "\n" << r.reports;
  }
}

// eval compiles through exe/sxc into scratch files, so it runs in a folder that has
// both.
struct Eval : ::testing::Test {
  TestDir dir;
  // Taken when the fixture is built, before SetUp changes the folder, so TearDown can go back.
  std::string oldCwd = std::filesystem::current_path();
  // TearDown runs even when an assertion ends SetUp early, so this tells it whether there is a
  // scratch folder to close.
  bool scratchOpen = false;
  void SetUp() override {
    const char* dist = std::getenv("DIST");
    ASSERT_TRUE(dist);
    setenv("TMP", dir.path.c_str(), 1);
    scratchOpen = ScratchDir::open("MQTMP");
    ASSERT_TRUE(scratchOpen);
    std::filesystem::create_directories(dir.file("work/exe"));
    // The link makes the relative path exe/sxc valid once the working folder is work.
    std::filesystem::create_symlink(std::string(dist) + "/exe/sxc", dir.file("work/exe/sxc"));
    ASSERT_EQ(chdir(dir.file("work").c_str()), 0);
  }
  void TearDown() override {
    FileRegistry::clear();
    if (scratchOpen) ScratchDir::close();
    // The working folder belongs to the whole process, so later tests would start in the wrong
    // place without this.
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
  }
};

TEST_F(Eval, RunsInTheCallersScope) {
  // eval gives true after running a string. The variable ev is still visible afterwards, and
  // inside f the assignment reaches f's own local, so f returns 2 and not 1. The number 5 is no
  // source text and gives false.
  ScriptRun r = run(
      "print(eval('var ev = 42;')); print(ev);"
      "function f() { var local = 1; eval('local = 2'); return local; } print(f());"
      "print(eval(5));");
  EXPECT_EQ(r.output, "true\n42\n2\nfalse\n") << r.reports;
}

}  // namespace
