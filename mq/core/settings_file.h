// Writing mq.ini while mq runs. Only the keys a caller changed are written: the file is
// read again, those keys are replaced in it, the result is written to a new file and
// renamed over the old one, and the store takes the merged lines. So a hand edit of
// another key made while mq runs is kept (and seen), and a kill at any moment leaves
// either the old or the new file.
#pragma once
#include <initializer_list>
#include "common/settings_store.h"

// Merges the keys (section "generic") of store into the file at path and reloads store
// from the result. When the file cannot be read the whole store is written. False when
// the file could not be written; store is then unchanged.
bool commitSettingKeys(SettingsStore& store, const char* path,
                       std::initializer_list<const WChar*> keys);
