/*
 * Checks the parts of the program shell that run without a desktop: the tray icon's refresh, the
 * default settings, the startup flags, the local pages and the menu commands. Tray tests use a
 * headless tray and read back its icon and tooltip, while page tests capture standard output,
 * where the address is printed. Flags, language and port live in the process-wide App, so tests
 * set what they depend on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/shell/commands.h"
#include "mq/shell/startup_settings.h"
#include "mq/shell/tray_host.h"

namespace {

// A tray whose modify fails once, as after a restart of the desktop shell.
class LostTray : public HeadlessTray {
 public:
  bool modify(const TrayRecord& record) override {
    // The flag clears itself, so one modify fails and the later ones work again.
    if (lost) {
      lost = false;
      return false;
    }
    return HeadlessTray::modify(record);
  }
  bool add(const TrayRecord& record) override {
    // Counted so that a test can tell a second add from a successful modify.
    ++adds;
    return HeadlessTray::add(record);
  }
  bool lost = false;
  int adds = 0;
};

// The steps build on each other: shown carries the last displayed count into the next call. The
// second step with count 2 therefore reports no change, and going back to 0 restores the idle
// icon.
TEST(TrayRefresh, FollowsTheConnectionCount) {
  struct Step {
    int count;
    bool changed;
    int icon;
    const char* tooltip;
  } steps[] = {
      {0, false, kIdleIcon, "Brisomel: Idle"},
      {2, true, kBusyIcon, "Brisomel: 2 POP3 connections"},
      {2, false, kBusyIcon, "Brisomel: 2 POP3 connections"},
      {1, true, kBusyIcon, "Brisomel: 1 POP3 connections"},
      {0, true, kIdleIcon, "Brisomel: Idle"},
      {10, true, kBusyIcon, "Brisomel: 10 POP3 connections"},
  };
  LostTray tray;
  TrayRecord record;
  setIdle(record);
  tray.add(record);
  int shown = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(refreshTray(tray, record, &shown, s.count), s.changed) << s.count;
    EXPECT_EQ(tray.icon(), s.icon);
    EXPECT_EQ(tray.tooltip(), s.tooltip);
  }
}

TEST(TrayRefresh, AddsTheIconAgainWhenModifyFails) {
  LostTray tray;
  TrayRecord record;
  setIdle(record);
  tray.add(record);
  // Set after the first add, so the failure hits the modify inside refreshTray.
  tray.lost = true;
  int shown = 0;
  EXPECT_TRUE(refreshTray(tray, record, &shown, 3));
  // One add comes from this test and one from refreshTray after the failed modify. The new icon
  // must already show the count of 3.
  EXPECT_EQ(tray.adds, 2);
  EXPECT_EQ(tray.tooltip(), "Brisomel: 3 POP3 connections");
}

// The dump is compared as a whole, so the order of the keys and the CRLF line ends count as well
// as the values.
TEST(StartupSettings, DefaultsAreWrittenInOrderForAbsentKeys) {
  SettingsStore store;
  applySettingsDefaults(store);
  EXPECT_EQ(store.dump(),
            u"[generic]\r\nAUTO_MB=0\r\nPOP3_PORT=110\r\nSMTP_PORT=25\r\nUSE_WAN=0\r\n"
            u"SETUP_WAN=0\r\nPROXY_INDEX=0\r\nDELETE_MAIL=0\r\n");
}

TEST(StartupSettings, PresentKeysKeepTheirValues) {
  SettingsStore store;
  // Not a number, yet it is kept: a default is written for an absent key, not for a value that
  // makes no sense.
  store.setNarrowText(u"POP3_PORT", "abc", 3);
  store.setInt(u"USE_WAN", 1);
  applySettingsDefaults(store);
  EXPECT_EQ(store.text("POP3_PORT"), "abc");
  EXPECT_EQ(store.integer("USE_WAN", -1), 1);
  EXPECT_EQ(store.integer("SMTP_PORT", -1), 25);
}

TEST(StartupSettings, FlagsAndLanguageAreRead) {
  SettingsStore store;
  // "jap" is turned into the page code "ja". The text "true" and the number 2 both count as on, so
  // flags are not limited to 1.
  store.setNarrowText(u"LANGUAGE", "jap", 3);
  store.setInt(u"DEBUG_MODE", 0);
  store.setNarrowText(u"DELETE_MAIL", "true", 4);
  store.setInt(u"USE_WAN", 2);
  readStartupFlags(store);
  char code[kLanguageCodeSize];
  App::languageCode(code);
  EXPECT_STREQ(code, "ja");
  EXPECT_FALSE(App::debugMode());
  EXPECT_TRUE(App::deleteOnQuit());
  EXPECT_TRUE(App::acceptRemote());
  // Reading an empty store must reset what the first read turned on, not leave it as it was.
  SettingsStore empty;
  readStartupFlags(empty);
  App::languageCode(code);
  EXPECT_STREQ(code, "");
  EXPECT_FALSE(App::deleteOnQuit());
  EXPECT_FALSE(App::acceptRemote());
}

TEST(AppState, VersionText) { EXPECT_STREQ(App::versionText(), "Brisomel/1.0.8"); }

class LocalPage : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");          // print only; never start a browser from a test
    unsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override {
    // The port and language would otherwise carry over into later tests.
    App::setSettingsPort(0);
    App::setLanguageCode("");
  }
  std::string open(const char* name) {
    testing::internal::CaptureStdout();
    App::openLocalPage(name);
    return testing::internal::GetCapturedStdout();
  }
};

// With a code, the page name gets it as a prefix: "setup" becomes "ja_setup". Without one the
// language is still open, and the welcome page is shown instead of the page asked for.
TEST_F(LocalPage, AddressFollowsTheLanguageCode) {
  App::setSettingsPort(7001);
  App::setLanguageCode("ja");
  EXPECT_NE(open("setup").find("http://127.0.0.1:7001/ja_setup"), std::string::npos);
  App::setLanguageCode("");
  EXPECT_NE(open("setup").find("http://127.0.0.1:7001/welcome"), std::string::npos);
}

// Port 0 stands for a settings server that is not running, so there is no address to print.
TEST_F(LocalPage, NothingWithoutTheSettingsServer) {
  App::setSettingsPort(0);
  EXPECT_EQ(open("setup"), "");
}

TEST_F(LocalPage, MakerAndHelpPagesComeFromTheSettings) {
  auto page = [](int command) {
    bool quit = false;
    testing::internal::CaptureStdout();
    runCommand(command, &quit);
    return testing::internal::GetCapturedStdout();
  };
  // The last argument is the length of the text in bytes and must be changed together with it.
  App::settings().setNarrowText(u"HELP_PAGE_URL", "https://help.example.net/", 25);
  EXPECT_NE(page(kCommandOnlineHelp).find("https://help.example.net/"), std::string::npos);
  // Only web addresses are handed on: anything else falls back to the default.
  App::settings().setNarrowText(u"MAKER_PAGE_URL", "file:///etc/passwd", 18);
  std::string maker = page(kCommandMakerPage);
  EXPECT_EQ(maker.find("file:"), std::string::npos);
  EXPECT_NE(maker.find("https://"), std::string::npos);
}

// The unknown id goes first, while quit is still false, so that a wrongly set flag would show.
TEST(Commands, ExitSetsQuitAndUnknownIdsAreIgnored) {
  bool quit = false;
  runCommand(4242, &quit);
  EXPECT_FALSE(quit);
  runCommand(1001, &quit);
  EXPECT_TRUE(quit);
}

}  // namespace
