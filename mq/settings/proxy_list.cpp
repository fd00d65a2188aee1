/*
 * Keeps a file of fixed-size encrypted records that are addressed by position. Each operation
 * opens the file anew, and those that need the cipher derive it from key, so nothing is cached
 * between calls. append encrypts a copy and adds it at the end, read decrypts one record, and
 * remove copies the others without needing the key. Removing a record moves the later ones down by
 * one index.
 */
#include "mq/settings/proxy_list.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "common/settings_store.h"
#include "mq/settings/proxy_cipher.h"

namespace {
bool putText(uint8_t* at, size_t size, const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  // A length equal to size is refused too, since the NUL needs a byte: a user of 63 characters
  // fits its 64 bytes, one of 64 does not.
  if (n >= size) return false;
  std::memset(at, 0, size);
  if (n) std::memcpy(at, text, n);
  return true;
}

const char* textAt(const uint8_t* at) { return reinterpret_cast<const char*>(at); }

// A record decrypted with another key need not carry its NULs: force the last byte of
// each part to one, so the texts stay inside their parts.
void terminateParts(ProxyRecord* r) {
  r->bytes[kProxyAddressOffset + kProxyAddressSize - 1] = 0;
  r->bytes[kProxyUserOffset + kProxyUserSize - 1] = 0;
  r->bytes[kProxyPasswordOffset + kProxyPasswordSize - 1] = 0;
}

// Proxy passwords live in this file: create it readable by the user only.
FILE* openPrivate(const std::string& path, int flags, const char* mode) {
  // The mode counts only when the file is created, and O_NOFOLLOW makes the open fail if the last
  // part of the path is a symbolic link.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

bool writeAll(FILE* f, const uint8_t* data, size_t n) {
  return std::fwrite(data, 1, n, f) == n;
}
}  // namespace

bool ProxyRecord::set(const char* addressPort, const char* user, const char* password) {
  ProxyRecord r;
  if (!putText(r.bytes + kProxyAddressOffset, kProxyAddressSize, addressPort) ||
      !putText(r.bytes + kProxyUserOffset, kProxyUserSize, user) ||
      !putText(r.bytes + kProxyPasswordOffset, kProxyPasswordSize, password))
    return false;
  *this = r;
  return true;
}

const char* ProxyRecord::address() const { return textAt(bytes + kProxyAddressOffset); }
const char* ProxyRecord::user() const { return textAt(bytes + kProxyUserOffset); }
const char* ProxyRecord::password() const { return textAt(bytes + kProxyPasswordOffset); }

int ProxyList::count() const {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  // 512 bytes are two records; 600 leave a rest of 88 and count as none.
  if (size <= 0 || size % long(kProxyRecordSize) != 0) return 0;
  return int(size / long(kProxyRecordSize));
}

bool ProxyList::read(int index, ProxyRecord* out) const {
  if (index < 0 || index >= count()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  ProxyRecord r;
  bool ok = std::fseek(f, long(index) * long(kProxyRecordSize), SEEK_SET) == 0 &&
            std::fread(r.bytes, 1, kProxyRecordSize, f) == kProxyRecordSize;
  std::fclose(f);
  if (!ok) return false;
  ProxyCipher cipher;
  proxyCipherInit(&cipher, key);
  proxyDecrypt(cipher, r.bytes, kProxyRecordSize);
  terminateParts(&r);
  *out = r;
  return true;
}

bool ProxyList::append(const ProxyRecord& record) const {
  ProxyRecord sealed = record;
  ProxyCipher cipher;
  proxyCipherInit(&cipher, key);
  proxyEncrypt(cipher, sealed.bytes, kProxyRecordSize);
  FILE* f = openPrivate(path, O_WRONLY | O_CREAT | O_APPEND, "ab");
  if (!f) return false;
  bool ok = writeAll(f, sealed.bytes, kProxyRecordSize);
  // Buffered bytes may reach the file only here, so a full disk can show up as late as fclose.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

bool ProxyList::remove(int index) const {
  int n = count();
  if (index < 0 || index >= n) return false;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  // It lies beside the list so that the rename stays within one directory.
  std::string temp = path + ".tmp";
  FILE* out = openPrivate(temp, O_WRONLY | O_CREAT | O_TRUNC, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  bool ok = true;
  uint8_t block[kProxyRecordSize];
  for (int j = 0; j < n && ok; j++) {
    // The removed record is read as well, to keep the file position in step with j.
    ok = std::fread(block, 1, kProxyRecordSize, in) == kProxyRecordSize;
    if (ok && j != index) ok = writeAll(out, block, kProxyRecordSize);
  }
  std::fclose(in);
  // The data must be on disk before the rename; otherwise a crash could leave the list's name on
  // an incomplete file.
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) ok = false;
  if (std::fclose(out) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}
