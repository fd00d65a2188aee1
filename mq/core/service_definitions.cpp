/*
 * Turns a login's domain into an entry name and start URL, then answers dictionary questions for
 * that entry. The name lookupEntry yields selects both the patch file and the sections
 * lookupDictionary searches, and readFlag interprets what that search returns.
 */
#include "mq/core/service_definitions.h"

#include <set>
#include "mq/core/file_names.h"

// Same order as DictionarySlot: kSlotInbox is 7 and must select "INBOX".
const char* const kDictionaryKeys[kDictionarySlots] = {
    "ATTACH", "CC", "DATE", "FILE_DOWNLOAD", "FOLDER_LIST", "FROM", "HTML_MAIL", "INBOX",
    "LOGIN", "LOGOUT", "NEXT_PAGE", "PREVIOUS_PAGE", "REPLY_TO", "SUBJECT", "TO", "TRASH",
    "DELETE", "MOVE", "DOWNLOAD", "MAIL"};

EntryLookup lookupEntry(const SettingsStore& entries, const std::u16string& domain,
                        std::u16string* entryName, std::u16string* url,
                        std::u16string* aliasTarget) {
  std::set<std::u16string> visited;
  std::u16string name = domain;
  aliasTarget->clear();
  // The bound admits 33 lookups: the domain itself and 32 alias targets.
  for (int step = 0; step <= kMaxAliasChain; ++step) {
    if (!visited.insert(name).second) return EntryLookup::kNotFound;
    WStringPtr value(entries.getWideText(u"generic", name.c_str()));
    if (!value) return EntryLookup::kNotFound;
    if (value.get()[0] != u'@') {
      *entryName = name;
      *url = value.get();
      return EntryLookup::kFound;
    }
    // With "a" = "@b" and "b" a URL, the second step finds the URL, and entryName and aliasTarget
    // are both "b".
    name = value.get() + 1;
    *aliasTarget = name;
  }
  return EntryLookup::kNotFound;
}

WChar* lookupDictionary(const SettingsStore& patch, const SettingsStore& dictionary,
                        const std::u16string& entryName, const char* key) {
  std::u16string k = toU16(key);
  const SettingsStore* stores[] = {&patch, &patch, &dictionary, &dictionary};
  const WChar* sections[] = {entryName.c_str(), u"generic", entryName.c_str(), u"generic"};
  for (int i = 0; i < 4; ++i)
    if (WChar* v = stores[i]->getWideText(sections[i], k.c_str())) return v;
  return nullptr;
}

bool readFlag(const SettingsStore& patch, const SettingsStore& dictionary,
              const std::u16string& entryName, const char* key, bool* on) {
  WStringPtr value(lookupDictionary(patch, dictionary, entryName, key));
  int v = 0;
  // On false *on is untouched, so a default the caller put there survives.
  if (!value || !parseIntOrBool(value.get(), &v)) return false;
  *on = v != 0;
  return true;
}

std::string patchFilePath(const std::u16string& entryName) {
  std::string name;
  for (char16_t c : entryName) name += (c >= 0x80 || c == u'/' || c == u'\\') ? '?' : char(c);
  return kPatchFolder + name + ".ini";
}
