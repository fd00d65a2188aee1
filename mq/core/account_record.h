// The account record the file registry keeps for each user between sessions: six
// little-endian 32-bit words (inbox and trash link nodes of the menu page, logout,
// time of the last fetch, an unused word, the cookie jar's file).
#pragma once
#include <cstdint>

enum AccountWord { kAccountInbox = 0, kAccountTrash, kAccountLogout, kAccountLastFetch,
                   kAccountUnused, kAccountCookieJar };

// The trash word of a menu page that has no trash link: known, and no link (0 would
// mean "not known yet").
constexpr uint32_t kNoTrashLink = 0xFFFFFFFFu;

struct AccountRecord {
  unsigned char* bytes = nullptr;  // kAccountRecordSize bytes from the registry, owned

  AccountRecord() = default;
  ~AccountRecord() { release(); }
  AccountRecord(const AccountRecord&) = delete;
  AccountRecord& operator=(const AccountRecord&) = delete;

  bool held() const { return bytes != nullptr; }
  // 0 without a record.
  uint32_t word(AccountWord w) const;
  // Ignored without a record.
  void setWord(AccountWord w, uint32_t value);
  // Frees the bytes (the registry entry is the caller's business).
  void release();
};
