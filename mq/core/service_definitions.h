// Service definitions: which web-mail service a login's domain belongs to, and the
// service's dictionary of recognition patterns and options. The files are settings
// files under def/: entry.ini (domain -> start URL or "@alias"), dic.ini (patterns
// shared by all services, with per-service sections) and patch/<entry>.ini.
#pragma once
#include <string>
#include "common/settings_store.h"
#include "common/wstring.h"

constexpr int kDictionarySlots = 20;
constexpr int kMaxAliasChain = 32;  // a longer chain of aliases is treated as a loop

// Keys of the dictionary patterns, in slot order.
extern const char* const kDictionaryKeys[kDictionarySlots];
enum DictionarySlot {
  kSlotAttach, kSlotCc, kSlotDate, kSlotFileDownload, kSlotFolderList, kSlotFrom,
  kSlotHtmlMail, kSlotInbox, kSlotLogin, kSlotLogout, kSlotNextPage, kSlotPreviousPage,
  kSlotReplyTo, kSlotSubject, kSlotTo, kSlotTrash, kSlotDelete, kSlotMove, kSlotDownload,
  kSlotMail
};

enum class EntryLookup { kFound, kNotFound };

// Follows aliases from domain. On kFound: *entryName is the name whose value is the
// URL, *url that value, *aliasTarget the last alias target (empty without aliases).
// A chain that comes back to a name already visited is kNotFound.
EntryLookup lookupEntry(const SettingsStore& entries, const std::u16string& domain,
                        std::u16string* entryName, std::u16string* url,
                        std::u16string* aliasTarget);

// A dictionary value by the lookup order: patch [entry], patch [generic],
// dic [entry], dic [generic]. Null when missing everywhere (malloc'd otherwise).
WChar* lookupDictionary(const SettingsStore& patch, const SettingsStore& dictionary,
                        const std::u16string& entryName, const char* key);

// A flag: a decimal number (non-zero is on), else text beginning with "true" or
// "false" in any case. False when the value is missing or neither.
bool readFlag(const SettingsStore& patch, const SettingsStore& dictionary,
              const std::u16string& entryName, const char* key, bool* on);

// "def/patch/<entry>.ini", with characters that could leave that folder ('/', '\\')
// and every character from 128 up turned into '?'.
std::string patchFilePath(const std::u16string& entryName);
