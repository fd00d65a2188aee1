#include "mq/core/settings_file.h"

#include <string>

bool commitSettingKeys(SettingsStore& store, const char* path,
                       std::initializer_list<const WChar*> keys) {
  SettingsStore disk;
  if (!disk.load(path)) return store.save(path);
  for (const WChar* key : keys) {
    WStringPtr value(store.getWideText(key));
    if (!value) continue;  // the store never drops a key; an absent one was never set
    std::u16string text(value.get());
    if (!disk.setWideText(key, text.data(), text.size())) return false;
  }
  if (!disk.save(path)) return false;
  store.load(path);
  return true;
}
