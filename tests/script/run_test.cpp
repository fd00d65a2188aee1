// The compile step, driven through a stand-in compiler that copies a prepared image
// (or fails with exit code 1, as told by a control file).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "common/scratch.h"
#include "mq/core/file_registry.h"
#include "tests/common/test_dir.h"
#include "tests/script/js_test_support.h"

namespace {

// The script locates its own directory through $0, so calls.log, mode and image.bin all lie beside
// it. The call is logged before the checks, which makes failed runs count too. Source and output
// must both exist before the call, otherwise it exits with 2: the caller has to create the output
// file first.
const char kStandIn[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "for a in \"$@\"; do case \"$a\" in --src=*) src=\"${a#--src=}\";; --out=*) out=\"${a#--out=}\";; esac; done\n"
    "echo \"$*\" >> \"$dir/calls.log\"\n"
    "[ -f \"$src\" ] && [ -f \"$out\" ] || exit 2\n"
    "[ \"$(cat \"$dir/mode\")\" = ok ] || exit 1\n"
    "cp \"$dir/image.bin\" \"$out\"\n";

// Changes process-wide state (TMP, the working directory, the registry), so two of these tests
// cannot share a process at the same time.
class CompileRun : public ::testing::Test {
 protected:
  TestDir dir;
  std::string oldCwd = std::filesystem::current_path();
  bool scratchOpen = false;

  void SetUp() override {
    setenv("TMP", dir.path.c_str(), 1);
    scratchOpen = ScratchDir::open("MQTMP");
    ASSERT_TRUE(scratchOpen);
    std::filesystem::create_directories(dir.file("work/exe"));
    dir.write("work/exe/sxc", kStandIn);
    chmod(dir.file("work/exe/sxc").c_str(), 0700);
    ASSERT_EQ(chdir(dir.file("work").c_str()), 0);
    setMode("ok");
  }
  // googletest runs TearDown even after an ASSERT in SetUp has failed, hence the check of
  // scratchOpen. The working directory is left here because dir is destroyed only afterwards.
  void TearDown() override {
    FileRegistry::clear();
    if (scratchOpen) ScratchDir::close();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
  }
  void setMode(const char* mode) { dir.write("work/exe/mode", mode); }
  void setImage(const std::string& source) {
    AssembledImage a = assemble(source);
    ASSERT_EQ(a.error, "");
    dir.write("work/exe/image.bin", std::string(a.bytes.begin(), a.bytes.end()));
  }
  // Counts one log line per call; with no log yet the first getline fails and the result is 0.
  int compilerCalls() {
    std::ifstream in(dir.file("work/exe/calls.log"));
    int n = 0;
    for (std::string line; std::getline(in, line);) n++;
    return n;
  }
};

// Two machines run the same text. The second gets the right to run without a compiler call, and
// the compile report reaches only the machine that caused the call.
TEST_F(CompileRun, SameTextIsCompiledOnce) {
  setImage("SETINT x 5");
  RecordingMachine vm;
  EXPECT_TRUE(runScript(&vm, u"x = 5"));
  EXPECT_EQ(describe(global(&vm, "x")), "1:5");
  RecordingMachine other;
  EXPECT_TRUE(runScript(&other, u"x = 5"));
  EXPECT_EQ(compilerCalls(), 1);
  ASSERT_EQ(vm.reports.size(), 1u);
  EXPECT_EQ(vm.reports[0].code, JSVM_INFO_COMPILE);
  EXPECT_TRUE(other.reports.empty());
}

TEST_F(CompileRun, CommandLineNamesSourceAndOutput) {
  setImage("NOP");
  RecordingMachine vm;
  EXPECT_TRUE(runScript(&vm, u"1"));
  std::ifstream in(dir.file("work/exe/calls.log"));
  std::string line;
  std::getline(in, line);
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(line.rfind("--silent --src=", 0), 0u) << line;
  EXPECT_NE(line.find(".TMP --out="), std::string::npos) << line;
}

// Both marks are dropped before the text is looked up, so the first two runs share the key "a" and
// one compile. A text of nothing but a mark is then empty and fails like the empty one.
TEST_F(CompileRun, ByteOrderMarksAreSkipped) {
  setImage("SETINT x 1");
  RecordingMachine vm;
  EXPECT_TRUE(runScript(&vm, u"\uFEFF\uFEFFa"));
  EXPECT_TRUE(runScript(&vm, u"a"));
  EXPECT_EQ(compilerCalls(), 1);
  EXPECT_FALSE(runScript(&vm, u"\uFEFF"));
  EXPECT_FALSE(runScript(&vm, u""));
}

// Each attempt must start the compiler again and report again; an entry left behind by the first
// failure would make the second run skip both.
TEST_F(CompileRun, CompileErrorIsReportedAndNotCached) {
  setMode("fail");
  RecordingMachine vm;
  EXPECT_FALSE(runScript(&vm, u"bad("));
  EXPECT_FALSE(runScript(&vm, u"bad("));
  EXPECT_EQ(compilerCalls(), 2);
  EXPECT_EQ(vm.codes(), (std::vector<int>{JSVM_ERR_LINK, JSVM_ERR_LINK}));
  EXPECT_NE(vm.reports[1].text.find(".TMP"), std::string::npos);
  EXPECT_EQ(FileRegistry::entryCount(), 0u);
}

TEST_F(CompileRun, MissingCompilerLeavesItsEmptyOutputRegistered) {
  std::filesystem::remove(dir.file("work/exe/sxc"));
  RecordingMachine vm;
  EXPECT_FALSE(runScript(&vm, u"x"));
  EXPECT_FALSE(runScript(&vm, u"x"));
  // codes() leaves informational reports out, so it is empty while reports holds one. That single
  // report covers both runs: the second finds the registered entry and starts no compile.
  EXPECT_TRUE(vm.codes().empty());
  EXPECT_EQ(vm.reports.size(), 1u);   // the one informational 501
  EXPECT_EQ(FileRegistry::entryCount(), 1u);
}

TEST_F(CompileRun, ResultIsTheIntegerReturnValue) {
  // MOVE into %0 at the top level sets the value the run returns.
  setImage("SETINT r 7; MOVE %0 r");
  RecordingMachine vm;
  int32_t result = 0;
  EXPECT_TRUE(runScriptText(&vm, u"r", 1, nullptr, &result, true));
  EXPECT_EQ(result, 7);
}

TEST_F(CompileRun, EvalScriptFollowsTheReturnValue) {
  setImage("SETBOOL r 0; MOVE %0 r");
  RecordingMachine vm;
  EXPECT_FALSE(evalScript(&vm, u"return false", vm.globalObject));
  // This image never sets %0, and a run without a return value counts as true. The text must
  // differ from the first one, or the earlier image would be used again.
  setImage("SETINT r 3");
  RecordingMachine fresh;
  EXPECT_TRUE(evalScript(&fresh, u"r = 3", fresh.globalObject));
}

// runScript drops the image after the run, while the global g made by it survives. Calling g then
// reports a missing member instead of running code that is gone.
TEST_F(CompileRun, DiscardedImageLeavesUncallableFunctions) {
  setImage(".func g @g\nRET\ng: SETINT r 1; MOVE %0 r");
  RecordingMachine vm;
  EXPECT_TRUE(runScript(&vm, u"function g() {}"));
  EXPECT_EQ(vm.imageList, nullptr);
  ASSERT_TRUE(global(&vm, "g"));
  EXPECT_FALSE(runAsm(&vm, "FRAME; CALL 0 \"g\""));
  EXPECT_EQ(vm.codes(), std::vector<int>{JSVM_ERR_MEMBER_NOT_FOUND});
  // Without discard the image stays and the function answers.
  RecordingMachine keep;
  // 15 is the length of the text in UTF-16 units. Here g still has its code, whose MOVE %0 r hands
  // back the 1 that ends up in x.
  EXPECT_TRUE(runScriptBlock(&keep, u"function g() {}", 15));
  EXPECT_NE(keep.imageList, nullptr);
  EXPECT_TRUE(runAsm(&keep, "FRAME; CALL 0 \"g\"; MOVE x %0"));
  EXPECT_EQ(describe(global(&keep, "x")), "1:1");
}

TEST(Image, LoaderRejectsBadFiles) {
  AssembledImage a = assemble("SETINT x 1");
  std::string good(a.bytes.begin(), a.bytes.end());
  JSImage* image = loadImageBytes(good.data(), good.size(), "p");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->codeSize, 9u);
  EXPECT_EQ(image->nameCount, 1u);
  EXPECT_STREQ(image->path, "p");
  EXPECT_EQ(std::u16string(imageNameText(image, 1)), u"x");
  freeImage(image);

  std::string badMagic = good;
  badMagic[0] = 'X';
  EXPECT_FALSE(loadImageBytes(badMagic.data(), badMagic.size(), "p"));
  std::string cut = good.substr(0, good.size() - 1);   // sections past the end
  EXPECT_FALSE(loadImageBytes(cut.data(), cut.size(), "p"));
  std::string huge = good;
  // Changes one byte of the size field only, so the pool claims more than the bytes behind it.
  huge[kImagePoolSizeAt + 3] = char(0x7f);
  EXPECT_FALSE(loadImageBytes(huge.data(), huge.size(), "p"));
  EXPECT_FALSE(loadImageBytes(good.data(), 10, "p"));
  EXPECT_FALSE(loadImage("/nonexistent/image"));
}

TEST(Image, PoolTextsStayInsideThePool) {
  AssembledImage a = assemble("SETSTR x \"hi\"");
  JSImage* image = loadImageBytes(a.bytes.data(), a.bytes.size(), "");
  ASSERT_TRUE(image);
  EXPECT_TRUE(imagePoolText(image, 0));
  EXPECT_FALSE(imagePoolText(image, 1));
  // poolSize is the first offset past the pool. Names are numbered from 1, so with the single name
  // x both 0 and 2 are out of range.
  EXPECT_FALSE(imagePoolText(image, image->poolSize));
  EXPECT_FALSE(imageNameText(image, 0));
  EXPECT_FALSE(imageNameText(image, 2));
  freeImage(image);
}

}  // namespace
