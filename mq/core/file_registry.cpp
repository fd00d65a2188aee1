// The registry: one list in insertion order, every operation under the GlobalLock.
#include "mq/core/file_registry.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include "common/crc32.h"
#include "common/global_lock.h"

namespace {

// One cached scratch file, which the entry owns: dropping the entry deletes the file. The meaning
// of the numbers depends on type. A page has its URL's checksum in key and its user's in value;
// accounts and menu pages have the user's checksum in key. Accounts also keep the password's
// checksum in aux, which is 0 for the other types.
struct Entry {
  Entry* next;
  Entry* previous;
  uint32_t type;
  uint32_t aux;
  FileID file;
  time_t time;
  uint32_t key;
  uint32_t value;
  // Pages only: the whole user name and URL that key and value are checksums of.
  std::u16string user;
  std::u16string url;
};

Entry* gHead = nullptr;
Entry* gTail = nullptr;
time_t (*gClock)(time_t*) = ::time;

time_t now() { return gClock(nullptr); }

// The limit itself is still fresh: an entry is reusable at 1201 seconds, not at 1200.
bool isOld(const Entry* e, time_t t) { return t - e->time > kRegistryReuseSeconds; }

// Strips the in-use bit, so a locked account (33) still compares equal to kRegistryAccount (32).
uint32_t baseType(const Entry* e) { return e->type & ~kRegistryInUse; }

Entry* find(uint32_t type, uint32_t key) {
  for (Entry* e = gHead; e; e = e->next)
    if (baseType(e) == type && e->key == key) return e;
  return nullptr;
}

std::u16string textOf(const WChar* text) { return text ? std::u16string(text) : std::u16string(); }

// The page of exactly this user and URL; pages without a URL (key 0) are never found.
Entry* findPage(const WChar* user, const WChar* url) {
  uint32_t key = FileRegistry::keyOf(url), owner = FileRegistry::keyOf(user);
  // Leaving here for key 0 also keeps a null url from reaching the string comparison below.
  if (key == 0) return nullptr;
  for (Entry* e = gHead; e; e = e->next)
    if (e->type == kRegistryWeb && e->key == key && e->value == owner && e->url == url &&
        e->user == textOf(user))
      return e;
  return nullptr;
}

Entry* findFile(uint32_t type, FileID file) {
  for (Entry* e = gHead; e; e = e->next)
    if (e->type == type && e->file == file) return e;
  return nullptr;
}

// Repairs the neighbours and the list ends but neither frees e nor resets its own links; dropEntry
// deletes it right afterwards.
void unlinkEntry(Entry* e) {
  if (e->previous) e->previous->next = e->next;
  else gHead = e->next;
  if (e->next) e->next->previous = e->previous;
  else gTail = e->previous;
}

void append(Entry* e) {
  e->next = nullptr;
  e->previous = gTail;
  if (gTail) gTail->next = e;
  else gHead = e;
  gTail = e;
}

void deleteFile(FileID file) {
  if (file != kNoFile) deleteScratchFile(file);
}

void dropEntry(Entry* e) {
  deleteFile(e->file);
  unlinkEntry(e);
  delete e;
}

// An account takes its cookie jar and its menu page with it.
void releaseAccountFiles(Entry* account) {
  size_t length = 0;
  char* record = account->file ? readScratchFile(account->file, &length) : nullptr;
  // Only a record of exactly 24 bytes is searched for a cookie jar, whose FileID is word 5, bytes
  // 20 to 23.
  if (record && length == kAccountRecordSize) {
    uint32_t jar;
    std::memcpy(&jar, record + kAccountCookieJarWord * 4, 4);
    deleteFile(jar);
  }
  std::free(record);
  if (Entry* menu = find(kRegistryMenuPage, account->key)) dropEntry(menu);
}

void removeEntry(Entry* e) {
  // This must come before dropEntry, which deletes the record file that names the cookie jar.
  if (baseType(e) == kRegistryAccount) releaseAccountFiles(e);
  dropEntry(e);
}

// A page or menu page of an account whose session is running.
bool heldBySession(const Entry* page) {
  // The owner's checksum is in value for a page but in key for a menu page; scripts have no owner
  // and are never held.
  uint32_t owner;
  if (page->type == kRegistryWeb) owner = page->value;
  else if (page->type == kRegistryMenuPage) owner = page->key;
  else return false;
  const Entry* account = find(kRegistryAccount, owner);
  return account && (account->type & kRegistryInUse);
}

// Registers file under type and key, replacing the file of `same` when given (an entry
// of the same type and key); otherwise in a recycled old entry or a new one.
Entry* registerEntry(uint32_t type, uint32_t key, FileID file, uint32_t value, Entry* same) {
  time_t t = now();
  if (same) {
    // Registering the same file again must not delete it; only the entry's time and value are
    // refreshed.
    if (same->file != file) deleteFile(same->file);
    same->file = file;
    same->time = t;
    same->value = value;
    return same;
  }
  for (Entry* e = gHead; e; e = e->next) {
    // An account still in use by a session is never recycled under it, nor are the
    // pages that session holds (list pages, menu page, the page it shows).
    if (!isOld(e, t) || (e->type & kRegistryInUse) || heldBySession(e)) continue;
    // This may unlink the account's menu page, possibly e's neighbour, so e's links are read only
    // afterwards, when the slot is refilled. The search ends here, so the changed list does no
    // harm to the loop.
    if (baseType(e) == kRegistryAccount) releaseAccountFiles(e);
    if (e->file != file) deleteFile(e->file);
    *e = Entry{e->next, e->previous, type, 0, file, t, key, value, {}, {}};
    // The recycled entry keeps its place in the list and has blank user and URL texts, which
    // registerPage fills in.
    return e;
  }
  Entry* e = new (std::nothrow) Entry{nullptr, nullptr, type, 0, file, t, key, value, {}, {}};
  // On failure the file is neither registered nor deleted.
  if (!e) return nullptr;
  append(e);
  return e;
}

unsigned char* newRecord(const void* bytes) {
  // calloc makes a new account start with every word 0, which for the trash word means "not known
  // yet".
  unsigned char* r = static_cast<unsigned char*>(std::calloc(1, kAccountRecordSize));
  if (r && bytes) std::memcpy(r, bytes, kAccountRecordSize);
  return r;
}

bool writeRecord(FileID file, const unsigned char* record) {
  FILE* f = openScratchFile(file, "wb");
  if (!f) return false;
  bool ok = std::fwrite(record, 1, kAccountRecordSize, f) == kAccountRecordSize;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

namespace FileRegistry {

uint32_t keyOf(const WChar* text) { return text ? rawCrc32Wide(text, wlen(text), 0) : 0; }

bool registerPage(const WChar* user, const WChar* url, FileID file) {
  if (file == kNoFile) return false;
  GlobalLockGuard hold;
  // With a null url findPage returns nothing, so each POST answer gets an entry of its own instead
  // of replacing an earlier one.
  Entry* e = registerEntry(kRegistryWeb, keyOf(url), file, keyOf(user), findPage(user, url));
  if (!e) return false;
  e->user = textOf(user);
  e->url = textOf(url);
  return true;
}

FileID pageFor(const WChar* user, const WChar* url) {
  GlobalLockGuard hold;
  Entry* e = findPage(user, url);
  // Age is not checked: a page older than 1200 seconds is still found until its entry is recycled.
  return e ? e->file : kNoFile;
}

void forgetPagesOf(const WChar* user) {
  uint32_t owner = keyOf(user);
  std::u16string name = textOf(user);
  GlobalLockGuard hold;
  for (Entry* e = gHead; e;) {
    // The successor is saved first because dropEntry frees e.
    Entry* next = e->next;
    if (e->type == kRegistryWeb && e->value == owner && e->user == name) dropEntry(e);
    e = next;
  }
}

bool forgetPage(FileID file) {
  if (file == kNoFile) return false;
  GlobalLockGuard hold;
  Entry* e = findFile(kRegistryWeb, file);
  if (!e) return false;
  dropEntry(e);
  return true;
}

bool registerScript(uint32_t scriptKey, FileID file) {
  if (file == kNoFile) return false;
  GlobalLockGuard hold;
  // Key 0 stands for no key: such scripts do not replace one another, and scriptFor does not find
  // them.
  Entry* same = scriptKey ? find(kRegistryScript, scriptKey) : nullptr;
  return registerEntry(kRegistryScript, scriptKey, file, 0, same) != nullptr;
}

FileID scriptFor(uint32_t scriptKey) {
  if (scriptKey == 0) return kNoFile;
  GlobalLockGuard hold;
  Entry* e = find(kRegistryScript, scriptKey);
  return e ? e->file : kNoFile;
}

// A known account ends in one of three ways: in use, it gives null; with the same password and a
// fresh entry, its stored record is handed back; otherwise the entry goes, with its cookie jar and
// menu page, and a zeroed record starts anew. The in-use mark then stays until saveAccount
// succeeds or the entry is dropped.
unsigned char* lockAccount(const WChar* user, const WChar* password) {
  uint32_t key = keyOf(user), secret = keyOf(password);
  GlobalLockGuard hold;
  time_t t = now();
  if (Entry* e = find(kRegistryAccount, key)) {
    if (e->type & kRegistryInUse) return nullptr;
    if (e->aux == secret && !isOld(e, t)) {
      size_t length = 0;
      char* bytes = readScratchFile(e->file, &length);
      unsigned char* record = bytes && length == kAccountRecordSize ? newRecord(bytes) : nullptr;
      std::free(bytes);
      // The mark is set only once the caller is sure to get a record; a failed read or copy gives
      // null and leaves the account unlocked.
      if (record) {
        e->type |= kRegistryInUse;
        e->time = t;
      }
      return record;
    }
    removeEntry(e);
  }
  // The new entry joins the list only after its record file is completely written, so a failure at
  // any step has just these local objects to undo.
  unsigned char* record = newRecord(nullptr);
  Entry* e = new (std::nothrow) Entry{nullptr, nullptr, kRegistryAccount | kRegistryInUse,
                                      secret, kNoFile, t, key, 0, {}, {}};
  FILE* f = record && e ? createScratchFile(&e->file) : nullptr;
  bool ok = f && std::fwrite(record, 1, kAccountRecordSize, f) == kAccountRecordSize;
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {   // nothing is left behind
    // The file is still kNoFile if none was created, and deleteFile then does nothing.
    if (e) deleteFile(e->file);
    delete e;
    std::free(record);
    return nullptr;
  }
  append(e);
  return record;
}

bool accountInUse(const WChar* user) {
  GlobalLockGuard hold;
  Entry* e = find(kRegistryAccount, keyOf(user));
  return e && (e->type & kRegistryInUse);
}

bool saveAccount(const WChar* user, const unsigned char* record) {
  if (!record) return false;
  GlobalLockGuard hold;
  Entry* e = find(kRegistryAccount, keyOf(user));
  // When the write fails the account stays marked in use, and lockAccount keeps returning null for
  // this user until the entry is dropped. The record itself remains the caller's to free in either
  // case.
  if (!e || e->file == kNoFile || !writeRecord(e->file, record)) return false;
  e->type &= ~kRegistryInUse;
  e->time = now();
  return true;
}

// Works on an account in use as well. Its cookie jar and menu page go with it, but its ordinary
// pages stay until forgetPagesOf or recycling removes them.
bool dropAccount(const WChar* user) {
  GlobalLockGuard hold;
  Entry* e = find(kRegistryAccount, keyOf(user));
  if (!e) return false;
  removeEntry(e);
  return true;
}

bool bindMenuPage(const WChar* user, FileID file) {
  uint32_t key = keyOf(user);
  GlobalLockGuard hold;
  if (Entry* menu = find(kRegistryMenuPage, key)) {
    if (menu->file == file) return true;
    // The old menu page goes before the new file is checked, so a false result, as for kNoFile,
    // leaves the account without one.
    dropEntry(menu);
  }
  Entry* web = file != kNoFile ? findFile(kRegistryWeb, file) : nullptr;
  // Only the account's own page can become its menu page.
  if (!web || web->value != key || web->user != textOf(user)) return false;
  // The page is retyped in place, so its file stays put while pageFor stops finding it and
  // forgetPagesOf spares it.
  web->type = kRegistryMenuPage;
  web->key = key;
  web->url.clear();
  return true;
}

FileID menuPageOf(const WChar* user) {
  GlobalLockGuard hold;
  Entry* e = find(kRegistryMenuPage, keyOf(user));
  return e ? e->file : kNoFile;
}

void clear() {
  GlobalLockGuard hold;
  while (gHead) dropEntry(gHead);
}

void setClock(time_t (*clock)(time_t*)) {
  GlobalLockGuard hold;
  gClock = clock ? clock : ::time;
}

size_t entryCount() {
  GlobalLockGuard hold;
  size_t n = 0;
  for (Entry* e = gHead; e; e = e->next) n++;
  return n;
}

}  // namespace FileRegistry
