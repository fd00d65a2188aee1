/*
 * Keeps the state that a tray icon would show and updates it when the number of POP3 clients
 * changes. refreshTray fills the caller's record and hands it to the TrayHost.
 */
#include "mq/shell/tray_host.h"

#include <cstdio>

#include "mq/core/app.h"
#include "mq/core/product.h"

void HeadlessTray::take(const TrayRecord& record) {
  icon_ = record.icon;
  // Compares the characters, so only a changed text gives a debug line.
  if (tooltip_ != record.tooltip) {
    tooltip_ = record.tooltip;
    App::debugLine("%s", tooltip_.c_str());
  }
}

bool HeadlessTray::add(const TrayRecord& record) {
  shown_ = true;
  take(record);
  return true;
}

bool HeadlessTray::modify(const TrayRecord& record) {
  // The false makes refreshTray fall back to add.
  if (!shown_) return false;
  take(record);
  return true;
}

void HeadlessTray::remove() { shown_ = false; }

void setIdle(TrayRecord& record) {
  record.icon = kIdleIcon;
  std::snprintf(record.tooltip, sizeof record.tooltip, "%s: Idle", kProductName);
}

bool refreshTray(TrayHost& tray, TrayRecord& record, int* shownCount, int count) {
  // *shownCount remembers the last count between calls, so an unchanged count costs nothing.
  if (count == *shownCount) return false;
  *shownCount = count;
  if (count == 0) {
    setIdle(record);
  } else {
    record.icon = kBusyIcon;
    std::snprintf(record.tooltip, sizeof record.tooltip, "%s: %d POP3 connections", kProductName,
                  count);
  }
  if (!tray.modify(record)) tray.add(record);
  return true;
}
