// FileRegistry: the process-wide list of cached scratch files by type and key:
// fetched pages (by account and URL), compiled scripts (by source checksum), account
// records and menu pages (by user name). Entries older than the reuse age are recycled
// by the next page or script registration, except an account in use and the pages of
// its account (a session holds those however long it runs). Every operation runs under the GlobalLock.
// Keys are rawCrc32 over a 16-bit string's little-endian bytes; pages are matched on
// the whole user name and URL texts too, so a checksum never hands one account's page,
// or one URL's, to another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include "common/scratch.h"
#include "common/wstring.h"

constexpr uint32_t kRegistryWeb = 4;
constexpr uint32_t kRegistryScript = 16;
constexpr uint32_t kRegistryAccount = 32;
constexpr uint32_t kRegistryMenuPage = 64;
constexpr uint32_t kRegistryInUse = 1;          // added to kRegistryAccount
constexpr long kRegistryReuseSeconds = 1200;
constexpr size_t kAccountRecordSize = 24;
constexpr size_t kAccountCookieJarWord = 5;     // word holding the cookie jar FileID

namespace FileRegistry {
uint32_t keyOf(const WChar* text);              // 0 for null

// A page fetched for user; url null: a page no URL finds (a POST answer). A page
// registered again for the same user and URL replaces the old file.
bool registerPage(const WChar* user, const WChar* url, FileID file);
// The page registered for exactly this user and URL, or kNoFile.
FileID pageFor(const WChar* user, const WChar* url);
bool forgetPage(FileID file);
// Forgets every page of user (not the menu page): they belong to a site session
// whose cookies are gone.
void forgetPagesOf(const WChar* user);

bool registerScript(uint32_t scriptKey, FileID file);
FileID scriptFor(uint32_t scriptKey);

// The account's 24-byte record (malloc'd, caller frees) with the entry now in use,
// or null (in use, or no resources). Another password or an old entry starts anew.
unsigned char* lockAccount(const WChar* user, const WChar* password);
bool saveAccount(const WChar* user, const unsigned char* record);
bool dropAccount(const WChar* user);
// Whether another session holds the account now (why lockAccount gave nothing).
bool accountInUse(const WChar* user);

bool bindMenuPage(const WChar* user, FileID file);
FileID menuPageOf(const WChar* user);

void clear();                                   // deletes every file and entry

// For tests: the clock (null restores time()) and the entry count.
void setClock(time_t (*clock)(time_t*));
size_t entryCount();
}
