/*
 * Encrypts and decrypts eight-byte blocks in place with a key schedule that proxyCipherInit must
 * fill first. Both directions share runBlocks, which changes the byte order around each cipher
 * call; no block depends on another.
 */
#include "mq/settings/proxy_cipher.h"

#include "mq/core/setting_keys.h"
#include "mq/settings/settings_limits.h"

namespace {
// nettle reads each half big-endian; the file holds them little-endian.
void swapHalves(uint8_t* block) {
  // Bytes 78 56 34 12 become 12 34 56 78; a second call restores them, so the same function serves
  // before and after the cipher.
  for (int h = 0; h < 8; h += 4) {
    uint8_t t = block[h];
    block[h] = block[h + 3];
    block[h + 3] = t;
    t = block[h + 1];
    block[h + 1] = block[h + 2];
    block[h + 2] = t;
  }
}

void runBlocks(const ProxyCipher& cipher, uint8_t* data, size_t length, bool encrypt) {
  // A tail shorter than a block is left as it was.
  for (size_t at = 0; at + BLOWFISH_BLOCK_SIZE <= length; at += BLOWFISH_BLOCK_SIZE) {
    uint8_t* block = data + at;
    swapHalves(block);
    if (encrypt)
      blowfish_encrypt(&cipher.ctx, BLOWFISH_BLOCK_SIZE, block, block);
    else
      blowfish_decrypt(&cipher.ctx, BLOWFISH_BLOCK_SIZE, block, block);
    swapHalves(block);
  }
}
}  // namespace

void proxyCipherInit(ProxyCipher* cipher, const std::string& key) {
  std::string k = key.empty() ? std::string(kDefaultProxyKey) : key;
  // Keys that agree in their first 56 bytes therefore act as the same key.
  if (k.size() > kMaxProxyKey) k.resize(kMaxProxyKey);
  // The result only reports a weak key; the schedule is complete either way.
  (void)blowfish_set_key(&cipher->ctx, k.size(), reinterpret_cast<const uint8_t*>(k.data()));
}

void proxyEncrypt(const ProxyCipher& cipher, uint8_t* data, size_t length) {
  runBlocks(cipher, data, length, true);
}

void proxyDecrypt(const ProxyCipher& cipher, uint8_t* data, size_t length) {
  runBlocks(cipher, data, length, false);
}

void proxyEncryptHalves(const ProxyCipher& cipher, uint32_t* left, uint32_t* right) {
  uint8_t block[8];
  // Shifts fix the byte order whatever the host's: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; i++) {
    block[i] = uint8_t(*left >> (8 * i));
    block[4 + i] = uint8_t(*right >> (8 * i));
  }
  proxyEncrypt(cipher, block, sizeof block);
  *left = *right = 0;
  for (int i = 0; i < 4; i++) {
    *left |= uint32_t(block[i]) << (8 * i);
    *right |= uint32_t(block[4 + i]) << (8 * i);
  }
}
