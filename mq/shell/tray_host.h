// TrayHost: the notification-area icon with its tooltip. The Linux build has no tray:
// HeadlessTray keeps the icon state and tooltip (tests and the timer read them) and
// prints every tooltip change in debug mode.
#pragma once
#include <string>
#include "mq/shell/shell_limits.h"

struct TrayRecord {
  int icon = kIdleIcon;
  char tooltip[kTooltipSize] = {};
};

class TrayHost {
 public:
  virtual ~TrayHost() = default;
  virtual bool add(const TrayRecord& record) = 0;
  virtual bool modify(const TrayRecord& record) = 0;
  virtual void remove() = 0;
};

class HeadlessTray : public TrayHost {
 public:
  bool add(const TrayRecord& record) override;
  bool modify(const TrayRecord& record) override;
  void remove() override;

  bool shown() const { return shown_; }
  int icon() const { return icon_; }
  const std::string& tooltip() const { return tooltip_; }

 private:
  void take(const TrayRecord& record);
  bool shown_ = false;
  int icon_ = 0;
  std::string tooltip_;
};

// The timer's work: compares count with shownCount and, when it changed, sets the
// icon and the tooltip ("Brisomel: Idle" or "Brisomel: %d POP3 connections") and
// modifies the tray (adding the icon again when that fails). True after a change.
bool refreshTray(TrayHost& tray, TrayRecord& record, int* shownCount, int count);
// Fills record with the idle icon and "Brisomel: Idle".
void setIdle(TrayRecord& record);
