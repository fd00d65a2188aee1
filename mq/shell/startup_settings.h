// The start-up work on the settings store: the defaults written for absent keys (in
// their fixed order) and the process-wide flags read from it.
#pragma once
#include "common/settings_store.h"

// Writes AUTO_MB, POP3_PORT, SMTP_PORT, USE_WAN, SETUP_WAN, PROXY_INDEX and DELETE_MAIL
// with their defaults when absent; a present key keeps its value, readable or not.
// POP3_PORT defaults to App::defaultPop3Port(). True when POP3_PORT was absent.
bool applySettingsDefaults(SettingsStore& settings);
// Sets the language code and the flags of App from the store, the access filter's
// default policy from DEFAULT_POLICY, the POP3 receive time-out from POP3_TIMEOUT and
// the page scripts' run limit from SCRIPT_TIMEOUT and the settings requests' deadline
// from SETTINGS_REQUEST_TIMEOUT.
void readStartupFlags(const SettingsStore& settings);
