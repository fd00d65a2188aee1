// Shipped and user definition files: the user's keys are laid over the shipped ones.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include "mq/core/program_paths.h"
#include "tests/common/test_dir.h"

namespace {

TEST(ProgramPaths, UserDefinitionsAddToAndOverrideTheShippedOnes) {
  TestDir dir;
  std::filesystem::create_directories(dir.file("shipped/def"));
  std::filesystem::create_directories(dir.file("home/def"));
  dir.write("shipped/def/entry.ini", "[generic]\r\na.example=http://a/\r\nb.example=http://b/\r\n");
  dir.write("home/def/entry.ini", "[generic]\r\nb.example=http://mine/\r\nc.example=http://c/\r\n"
                                  "[extra]\r\nk=v\r\n");
  dir.write("shipped/def/dic.ini", "[generic]\r\nx=1\r\n");
  std::string old = std::filesystem::current_path();
  // The user's definition files are found relative to the working directory, so "home" plays the
  // user's folder while "shipped/" is set explicitly.
  ASSERT_EQ(chdir(dir.file("home").c_str()), 0);
  setProgramFolders({dir.file("shipped/"), dir.file("state/")});
  SettingsStore entries;
  ASSERT_TRUE(loadDefinitionFile(entries, "def/entry.ini"));
  // Of the three keys, a comes from the shipped file alone, b is in both and takes the user's
  // value, and c is added by the user. The section [extra], absent from the shipped file, is
  // merged too.
  EXPECT_EQ(entries.text("a.example"), "http://a/");
  EXPECT_EQ(entries.text("b.example"), "http://mine/");
  EXPECT_EQ(entries.text("c.example"), "http://c/");
  NarrowPtr extra(entries.getNarrowText(u"extra", u"k"));
  ASSERT_TRUE(extra);
  EXPECT_STREQ(extra.get(), "v");
  SettingsStore dic;  // only shipped
  ASSERT_TRUE(loadDefinitionFile(dic, "def/dic.ini"));
  EXPECT_EQ(dic.text("x"), "1");
  dir.write("home/def/patch.ini", "[generic]\r\nonly=mine\r\n");  // only the user's
  SettingsStore patch;
  ASSERT_TRUE(loadDefinitionFile(patch, "def/patch.ini"));
  EXPECT_EQ(patch.text("only"), "mine");
  SettingsStore none;
  // Either file alone is enough for success; loading fails here because neither folder has one.
  EXPECT_FALSE(loadDefinitionFile(none, "def/none.ini"));
  EXPECT_EQ(shippedPath("html/x.htm"), dir.file("shipped/html/x.htm"));
  EXPECT_EQ(statePath("log/"), dir.file("state/log/"));
  // The folders and the working directory belong to the process, so both are put back for later
  // tests. Without folders, shippedPath returns the relative path unchanged.
  setProgramFolders({});
  EXPECT_EQ(shippedPath("html/x.htm"), "html/x.htm");
  ASSERT_EQ(chdir(old.c_str()), 0);
}

}  // namespace
