// Which folders a run of mq uses, from the program's place and the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "mq/shell/command_line.h"
#include "mq/shell/program_home.h"
#include "tests/common/test_dir.h"

namespace {

// The layout is recognised by where an html folder lies: beside the program for a build run, or in
// ../lib/brisomel for an installed one. A given home wins over the XDG folders and serves for both
// configuration and state, but a relative one is an error. An installed program with no home, no
// XDG folders and no HOME is an error too.
TEST(ProgramHome, FoldersFollowThePlaceAndTheEnvironment) {
  TestDir dir;
  std::filesystem::create_directories(dir.file("build/dist/html"));
  std::filesystem::create_directories(dir.file("usr/bin"));
  std::filesystem::create_directories(dir.file("usr/lib/brisomel/html"));
  std::filesystem::create_directories(dir.file("bare"));
  // Folder names end in a slash throughout, because the plans are compared as plain text.
  const std::string build = dir.file("build/dist/"), bin = dir.file("usr/bin/");
  const std::string shippedInstalled = dir.file("usr/lib/brisomel/");
  // The first five fields are the input of planHome in its order, the next three the expected
  // folders. Empty folders in a case without an error mean that the run stays in the current
  // directory.
  struct Case {
    std::string program, home, config, state, user;
    std::string shipped, enter, stateOut;
    bool error;
  };
  const Case cases[] = {
      // A build-folder run: the current directory, as before; with a home, the program's data.
      {build, "", "", "", "/home/u", "", "", "", false},
      {build, "/data/h", "", "", "/home/u", build, "/data/h/", "/data/h/", false},
      // Installed: XDG folders, else below HOME; relative XDG values do not count.
      {bin, "", "/x/conf", "/x/state", "/home/u", shippedInstalled, "/x/conf/brisomel/",
       "/x/state/brisomel/", false},
      {bin, "", "", "", "/home/u", shippedInstalled, "/home/u/.config/brisomel/",
       "/home/u/.local/state/brisomel/", false},
      {bin, "", "rel/conf", "", "/home/u", shippedInstalled, "/home/u/.config/brisomel/",
       "/home/u/.local/state/brisomel/", false},
      {bin, "/data/h", "/x/conf", "", "", shippedInstalled, "/data/h/", "/data/h/", false},
      {bin, "", "", "", "", shippedInstalled, "", "", true},
      {bin, "relative/home", "", "", "/home/u", shippedInstalled, "", "", true},
      // Neither layout: the current directory for everything.
      {dir.file("bare/"), "", "", "", "/home/u", "", "", "", false},
  };
  for (const Case& c : cases) {
    HomePlan plan = planHome({c.program, c.home, c.config, c.state, c.user});
    std::string what = c.program + " home=" + c.home + " config=" + c.config;
    EXPECT_EQ(plan.error.empty(), !c.error) << what << ": " << plan.error;
    // A failed plan has no folders worth comparing.
    if (c.error) continue;
    EXPECT_EQ(plan.shipped, c.shipped) << what;
    EXPECT_EQ(plan.config, c.enter) << what;
    EXPECT_EQ(plan.state, c.stateOut) << what;
  }
}

TEST(ProgramHome, EnteringCreatesPrivateFolders) {
  TestDir dir;
  // enterHome changes the working directory of the whole process, so the old one is kept and
  // restored after both calls.
  std::string old = std::filesystem::current_path();
  HomePlan plan;
  plan.config = dir.file("conf/brisomel/");
  plan.state = dir.file("state/brisomel/");
  std::string error;
  ASSERT_TRUE(enterHome(plan, &error)) << error;
  EXPECT_EQ(std::filesystem::current_path().string() + "/", plan.config);
  // Subfolders are created with their missing parents, relative to the configuration folder for
  // patches and to the state folder for logs and reports.
  for (const char* sub : {"conf/brisomel/def/patch", "state/brisomel/log", "state/brisomel/report"})
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(sub))) << sub;
  // The parent "conf" was created on the way as well and must also be open to its owner alone
  // (mode 0700).
  auto perms = std::filesystem::status(dir.file("conf")).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  std::filesystem::current_path(old);
  // A regular file stands where the configuration folder should be, so the folder can't be made.
  // The state folder is still the good one from above, which pins the failure on the configuration
  // path.
  dir.write("file", "x");
  plan.config = dir.file("file/");
  EXPECT_FALSE(enterHome(plan, &error));
  // The message must name the path that failed.
  EXPECT_NE(error.find("file"), std::string::npos) << error;
  std::filesystem::current_path(old);
}

// The value of --home may follow as its own argument or after "=". An empty value after "=" is
// reported as an unknown option, while a missing next argument has its own message.
TEST(CommandLine, OptionsAndErrors) {
  // The argument lists have no null pointer at the end, unlike the argv of main, so the parser has
  // to stop at the count.
  struct Case { std::vector<const char*> args; MqAction action; const char* home; const char* error; };
  const Case cases[] = {
      {{"mq"}, MqAction::kRun, "", ""},
      {{"mq", "--foreground"}, MqAction::kRun, "", ""},
      {{"mq", "--home", "/h"}, MqAction::kRun, "/h", ""},
      {{"mq", "--home=/h", "--foreground"}, MqAction::kRun, "/h", ""},
      {{"mq", "--version", "--help"}, MqAction::kHelp, "", ""},
      {{"mq", "-V"}, MqAction::kVersion, "", ""},
      {{"mq", "--home"}, MqAction::kError, "", "option --home needs a folder"},
      {{"mq", "--home="}, MqAction::kError, "", "unknown option '--home='"},
      {{"mq", "-x"}, MqAction::kError, "", "unknown option '-x'"},
      {{"mq", "start"}, MqAction::kError, "", "unknown option 'start'"},
  };
  for (const Case& c : cases) {
    MqOptions o;
    EXPECT_EQ(parseMqOptions(int(c.args.size()), c.args.data(), &o), c.action) << c.args.back();
    // The home is compared for failing cases too: it stays empty there.
    EXPECT_EQ(o.home, c.home) << c.args.back();
    EXPECT_EQ(o.error, c.error) << c.args.back();
  }
}

}  // namespace
