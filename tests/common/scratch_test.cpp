/*
 * Tests the scratch folder, its files, some general file helpers and the running of child
 * processes. Clean-up depends on which processes are alive, so those tests start the scratch_probe
 * program as real processes that share one TMP folder; BUILD_DIR must be set for them to find it.
 * The other scratch tests open ScratchDir inside the test process, under a ScratchEnv that swaps
 * the environment and closes the folder at the end.
 */
#include "common/scratch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "common/process.h"
#include "platform/files.h"
#include "tests/common/test_dir.h"

extern char** environ;

namespace {

// Runs the probe with TMP pointing at a test directory; its ids come back on a pipe.
struct Probe {
  pid_t pid = -1;
  // The parent's ends of the two pipes: in feeds the probe's standard input, out reads its
  // standard output. An in of -1 also marks a probe that has been finished.
  int in = -1, out = -1;
  std::set<std::string> ids;

  // Returns only once the probe has printed its line of ids, so its files already exist when the
  // test goes on.
  Probe(const std::string& tmp, const char* mode, int n) {
    int toChild[2], fromChild[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(fromChild), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    // Must come after the two dup2 actions, as it closes the original pipe ends. It also keeps a
    // later probe from inheriting the write end of an earlier one's input, which would stop the
    // earlier one from ever seeing end of file.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    std::string probe = std::string(std::getenv("BUILD_DIR")) + "/tests/common/scratch_probe";
    std::string count = std::to_string(n);
    char* argv[] = {probe.data(), const_cast<char*>("PGF"), const_cast<char*>(mode),
                    count.data(), nullptr};
    std::string tmpVar = "TMP=" + tmp;
    // TMP is the whole environment of the probe, so no XDG_RUNTIME_DIR can draw its folder away
    // from the test directory.
    char* env[] = {tmpVar.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid, probe.c_str(), &fa, nullptr, argv, env), 0);
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops its copies of the child's ends. With fromChild[1] still open, the read loop
    // below would hang if the probe died before printing a newline.
    close(toChild[0]);
    close(fromChild[1]);
    in = toChild[1];
    out = fromChild[0];
    std::string line;
    char c;
    while (read(out, &c, 1) == 1 && c != '\n') line += c;
    std::istringstream words(line);
    // The probe prints each id as six hex digits, and the file name puts the first two letters of
    // the folder name before it: 00012A would be PG00012A.TMP.
    for (std::string w; words >> w;) ids.insert("PG" + w + ".TMP");
  }
  // Closing the input comes first, because a probe in "hold" mode waits for end of file and
  // waitpid would otherwise never return.
  int finish() {
    if (in >= 0) close(in);
    in = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    close(out);
    return WEXITSTATUS(status);
  }
  // Skips a probe the test has already finished, so it is not waited for twice.
  ~Probe() { if (in >= 0) finish(); }
};

std::set<std::string> filesIn(const std::string& dir, const char* pattern) {
  auto v = platform::listMatching(dir, pattern);
  return {v.begin(), v.end()};
}

// Folders in the shared temporary directory carry the user id.
std::string uidSuffix() { return "-" + std::to_string(geteuid()); }

// Asks for a subset, not equality, since files of other probes may lie in the same folder.
bool containsAll(const std::set<std::string>& have, const std::set<std::string>& want) {
  for (const auto& w : want)
    if (!have.count(w)) return false;
  return true;
}

TEST(ScratchProcesses, SecondProcessLeavesFirstOnesFilesAlone) {
  TestDir tmp;
  std::string folder = tmp.path + "/PGF" + uidSuffix() + "/";
  Probe first(tmp.path, "hold", 3);
  ASSERT_EQ(first.ids.size(), 3u);
  Probe second(tmp.path, "hold", 2);
  ASSERT_EQ(second.ids.size(), 2u);
  EXPECT_TRUE(containsAll(filesIn(folder, "*.TMP"), first.ids));
  // Each running process has one PID file in the folder.
  EXPECT_EQ(filesIn(folder, "*.PID").size(), 2u);
  // The second ends first: the first one still runs, so no scratch file goes.
  EXPECT_EQ(second.finish(), 0);
  EXPECT_TRUE(containsAll(filesIn(folder, "*.TMP"), first.ids));
  EXPECT_TRUE(containsAll(filesIn(folder, "*.TMP"), second.ids));
  // The last one out cleans everything, folder included.
  EXPECT_EQ(first.finish(), 0);
  struct stat st;
  // stat fails because the folder itself is gone.
  EXPECT_NE(stat(folder.c_str(), &st), 0);
}

TEST(ScratchProcesses, DeadProcessFilesGoAtNextStart) {
  TestDir tmp;
  std::string folder = tmp.path + "/PGF" + uidSuffix() + "/";
  Probe crashed(tmp.path, "crash", 2);
  // finish also reaps the probe, so the process is truly gone before the next one starts.
  EXPECT_EQ(crashed.finish(), 0);
  EXPECT_TRUE(containsAll(filesIn(folder, "*.TMP"), crashed.ids));
  EXPECT_EQ(filesIn(folder, "*.PID").size(), 1u);
  Probe next(tmp.path, "hold", 1);
  // The clean-up has already happened here, because next opened the folder before it printed its
  // ids.
  auto left = filesIn(folder, "*.TMP");
  for (const auto& id : crashed.ids) EXPECT_FALSE(left.count(id)) << id;
  EXPECT_TRUE(containsAll(left, next.ids));
  // The count is 1 as before, but the file now belongs to the live probe; the dead one's would
  // make it 2.
  EXPECT_EQ(filesIn(folder, "*.PID").size(), 1u);
}

TEST(ScratchProcesses, ManyShortLivedProcessesNeverLoseEachOthersFiles) {
  // Fetch tools start and end all the time: one's clean-up must never remove the
  // folder or files of another that is just starting.
  TestDir tmp;
  std::string probe = std::string(std::getenv("BUILD_DIR")) + "/tests/common/scratch_probe";
  std::string tmpVar = "TMP=" + tmp.path;
  // Each round runs 24 probes at once, each with three files. A "quick" probe exits with 1 if the
  // folder will not open, a file cannot be created, or a file no longer has its 4 bytes after a
  // short pause.
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> pids;
    for (int i = 0; i < 24; ++i) {
      char* argv[] = {probe.data(), const_cast<char*>("PGF"), const_cast<char*>("quick"),
                      const_cast<char*>("3"), nullptr};
      char* env[] = {tmpVar.data(), nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      // Nobody reads the ids here, so the output is thrown away.
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      pid_t pid = -1;
      ASSERT_EQ(posix_spawn(&pid, probe.c_str(), &fa, nullptr, argv, env), 0);
      posix_spawn_file_actions_destroy(&fa);
      pids.push_back(pid);
    }
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      // WIFEXITED is tested first, so a probe killed by a signal also counts as a failure.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
  }
}

// In-process: ScratchDir is process-wide, so each test opens and closes it.
struct ScratchEnv {
  TestDir dir;
  std::string saved;
  // Tells a TMP that was unset from one that was set but empty, so the destructor can restore
  // either.
  bool hadTmp;
  explicit ScratchEnv(const std::string& tmpValue) {
    const char* t = std::getenv("TMP");
    hadTmp = t != nullptr;
    if (t) saved = t;
    setenv("TMP", tmpValue.c_str(), 1);
    // This variable would take precedence over TMP when the folder is chosen.
    unsetenv("XDG_RUNTIME_DIR");
  }
  // Tests declare their TestDir before this object, so the directory still exists while close
  // cleans up in it.
  ~ScratchEnv() {
    ScratchDir::close();
    if (hadTmp) setenv("TMP", saved.c_str(), 1);
    else unsetenv("TMP");
  }
};

TEST(ScratchDir, FolderPathWithAndWithoutSeparator) {
  TestDir base;
  ScratchEnv env(base.path);
  // Both spellings of TMP must give the same path, with no doubled slash. TMP is changed while the
  // folder is closed, and the next open picks it up.
  for (std::string suffix : {"", "/"}) {
    setenv("TMP", (base.path + suffix).c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQTMP"));
    EXPECT_EQ(std::string(ScratchDir::folderPath()), base.path + "/MQTMP" + uidSuffix() + "/");
    FileID id;
    FILE* f = createScratchFile(&id);
    ASSERT_TRUE(f);
    std::fclose(f);
    EXPECT_GE(id, kFirstFileID);
    NarrowPtr name(scratchFileName(id));
    char expect[64];
    std::snprintf(expect, sizeof expect, "MQ%06X.TMP", unsigned(id));
    EXPECT_EQ(std::string(name.get()), base.path + "/MQTMP" + uidSuffix() + "/" + expect);
    ScratchDir::close();
  }
}

TEST(ScratchDir, UsersRuntimeFolderComesFirstWhenPrivate) {
  TestDir base;
  ScratchEnv env(base.path);
  std::string runtime = base.path + "/run";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ASSERT_TRUE(ScratchDir::open("MQTMP"));
  // Unlike a folder under TMP, this one has no user id in its name.
  EXPECT_EQ(std::string(ScratchDir::folderPath()), runtime + "/MQTMP/");
  ScratchDir::close();
  // A runtime folder others can reach, or a relative one, does not count.
  chmod(runtime.c_str(), 0755);
  for (const std::string& value : {runtime, std::string("run")}) {
    setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQTMP"));
    EXPECT_EQ(std::string(ScratchDir::folderPath()), base.path + "/MQTMP" + uidSuffix() + "/");
    ScratchDir::close();
  }
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(ScratchDir, TooLongPathFailsEveryOperation) {
  TestDir base;
  ScratchEnv env(base.path + "/" + std::string(240, 'x'));
  EXPECT_FALSE(ScratchDir::open("MQTMP"));
  // Starts with a value that is not kNoFile, to show that a failed create overwrites it.
  FileID id = 5;
  EXPECT_EQ(createScratchFile(&id), nullptr);
  EXPECT_EQ(id, kNoFile);
  EXPECT_EQ(scratchFileName(123), nullptr);
}

TEST(ScratchDir, RefusesFolderOthersCanReachOrALink) {
  TestDir base;
  ScratchEnv env(base.path);
  std::string folder = base.path + "/MQTMP" + uidSuffix();
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // mkdir's mode is reduced by the umask (0777 with 022 gives 0755), so chmod sets the full mode.
  chmod(folder.c_str(), 0777);
  EXPECT_FALSE(ScratchDir::open("MQTMP"));
  rmdir(folder.c_str());
  std::string target = base.path + "/elsewhere";
  // The target is private, so the link itself is the only reason left for a refusal.
  mkdir(target.c_str(), 0700);
  ASSERT_EQ(symlink(target.c_str(), folder.c_str()), 0);
  EXPECT_FALSE(ScratchDir::open("MQTMP"));
  unlink(folder.c_str());
  EXPECT_TRUE(ScratchDir::open("MQTMP"));
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ScratchFile, WriteReadBackAppendRenameDelete) {
  TestDir base;
  ScratchEnv env(base.path);
  ASSERT_TRUE(ScratchDir::open("MQTMP"));
  ScratchFile f;
  ASSERT_TRUE(f.create());
  EXPECT_TRUE(f.writeText("hello"));
  // The character outside the narrow set becomes one "?", so 3 units add 3 bytes to the 5 of
  // "hello" and the size is 8.
  EXPECT_TRUE(f.writeWideAsNarrow(u" w\x3042", 3));
  size_t n = 0;
  NarrowPtr data(f.readBack(&n));
  ASSERT_TRUE(data);
  EXPECT_EQ(n, 8u);
  // Reads two bytes past the reported size to check that the buffer is padded with zeros that n
  // does not count.
  EXPECT_EQ(std::string(data.get(), n + 2), std::string("hello w?\0\0", 10));
  EXPECT_TRUE(f.writeText("!"));  // appends after the content
  f.close();
  NarrowPtr again(readScratchFile(f.id, &n));
  EXPECT_EQ(std::string(again.get(), n), "hello w?!");
  EXPECT_EQ(scratchFileSize(f.id), 9u);

  FileID other;
  FILE* o = createScratchFile(&other);
  ASSERT_TRUE(o);
  std::fclose(o);
  // The target already exists and is replaced: its id now leads to the 9 bytes.
  EXPECT_TRUE(renameScratchFile(f.id, other));
  EXPECT_EQ(scratchFileSize(other), 9u);
  EXPECT_TRUE(deleteScratchFile(other));
  EXPECT_TRUE(deleteScratchFile(other));  // already gone is fine
  EXPECT_EQ(readScratchFile(other, &n), nullptr);

  ScratchFile empty;
  ASSERT_TRUE(empty.create());
  // An empty file reads back as null, not as an empty buffer.
  EXPECT_EQ(empty.readBack(&n), nullptr);
  empty.closeAndDelete();
  EXPECT_EQ(empty.id, kNoFile);
}

TEST(ScratchFile, CreatedPrivateAndUnique) {
  TestDir base;
  ScratchEnv env(base.path);
  ASSERT_TRUE(ScratchDir::open("MQTMP"));
  std::set<FileID> seen;
  for (int i = 0; i < 200; ++i) {
    ScratchFile f;
    ASSERT_TRUE(f.create());
    // second is false when the id was seen before.
    EXPECT_TRUE(seen.insert(f.id).second);
    EXPECT_GE(f.id, kFirstFileID);
    EXPECT_LE(f.id, kMaxFileID);
    NarrowPtr name(scratchFileName(f.id));
    struct stat st;
    ASSERT_EQ(stat(name.get(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    f.close();
  }
}

TEST(Files, ReadWholeFilePadsAndCopyBytesBlocks) {
  TestDir dir;
  std::string big(1500, 'z');
  dir.write("f", big);
  size_t n = 0;
  NarrowPtr data(readWholeFile(dir.file("f").c_str(), &n));
  ASSERT_TRUE(data);
  EXPECT_EQ(n, 1500u);
  for (size_t i = 0; i < kReadPadding; ++i) EXPECT_EQ(data.get()[n + i], 0);
  EXPECT_EQ(fileSize(dir.file("f").c_str()), 1500u);
  // A size of 0 stands for a missing file too, so callers cannot tell it from an empty one.
  EXPECT_EQ(fileSize(dir.file("missing").c_str()), 0u);
  dir.write("empty", "");
  EXPECT_EQ(readWholeFile(dir.file("empty").c_str(), &n), nullptr);
  FILE* src = std::fopen(dir.file("f").c_str(), "rb");
  FILE* dst = std::fopen(dir.file("g").c_str(), "wb");
  // The second copy carries on where the first stopped in src: 1000 of the 1500 bytes, then the
  // last 500.
  EXPECT_EQ(copyBytes(dst, src, 1000), 1000u);
  EXPECT_EQ(openFileSize(dst), 1000u);
  EXPECT_EQ(copyBytes(dst, src, 1000), 500u);  // only what is left
  std::fclose(src);
  std::fclose(dst);
}

TEST(RunProcess, ExitCodesSignalsAndLimits) {
  int code = -1;
  EXPECT_TRUE(runProcess({"/bin/sh", "-c", "exit 3"}, &code));
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(runProcess({"/no/such/program"}, &code));
  // A program that cannot be started resets the code to 0, so only the return value shows the
  // failure.
  EXPECT_EQ(code, 0);
  // Arguments are never split or read by a shell.
  TestDir dir;
  // A shell would split this name at the blanks and the semicolon and create other files.
  std::string name = dir.file("a b; touch x");
  EXPECT_TRUE(runProcess({"/usr/bin/touch", name}, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(platform::listMatching(dir.path, "*").size(), 3u);  // ".", "..", the file
  EXPECT_FALSE(runProcess({"/bin/sleep", "5"}, &code, 100));  // time limit kills it
  // Extra variables reach the child (replacing the parent's), never its arguments.
  setenv("BRISOMEL_TEST_SECRET", "parent", 1);
  // The child's own shell expands the variable, and it exits with 0 only if it sees the new value
  // and not "parent".
  EXPECT_TRUE(runProcess({"/bin/sh", "-c", "test \"$BRISOMEL_TEST_SECRET\" = s3cret"},
                         {{"BRISOMEL_TEST_SECRET", "s3cret"}}, &code));
  EXPECT_EQ(code, 0);
  unsetenv("BRISOMEL_TEST_SECRET");
  EXPECT_TRUE(runProcess({"/bin/sh", "-c", "kill -TERM $$"}, &code));
  // Death by a signal is reported as 128 plus its number; SIGTERM is 15, so this is 143.
  EXPECT_EQ(code, 128 + 15);
}

}  // namespace
