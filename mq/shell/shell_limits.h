// Fixed values of the mq shell: timer, tray and menu commands.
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
