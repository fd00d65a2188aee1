// Fixed values of the mq shell: timer, tray, menu commands and outside addresses.
#pragma once
#include <cstddef>

constexpr int kTimerPeriodMs = 500;
constexpr size_t kTooltipSize = 64;
constexpr size_t kConsoleLineSize = 256;
constexpr int kIdleIcon = 101;
constexpr int kBusyIcon = 102;

// Menu and window commands.
constexpr int kCommandExit = 1001;
constexpr int kCommandSettings = 1002;
constexpr int kCommandDisconnectAll = 1003;
constexpr int kCommandMakerPage = 1004;
constexpr int kCommandOnlineHelp = 1005;
constexpr int kCommandWelcome = 9999;

// The two outside pages of the menu.
// The maker's page and the online help: settings MAKER_PAGE_URL and HELP_PAGE_URL in
// mq.ini, with these defaults.
constexpr const char* kMakerPageAddress = "https://www.example.com/brisomel/";
constexpr const char* kOnlineHelpAddress = "https://www.example.com/brisomel/help/";

// Seconds one receive on a POP3 connection may wait unless POP3_TIMEOUT says otherwise.
constexpr const char* kReceiveTimeoutKey = "POP3_TIMEOUT";
