// Blowfish in ECB mode as the proxy file stores it: each eight-byte block is two
// little-endian 32-bit halves, left half first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <nettle/blowfish.h>

struct ProxyCipher {
  blowfish_ctx ctx;
};

// An empty key means the default key; a longer key than Blowfish takes is cut.
void proxyCipherInit(ProxyCipher* cipher, const std::string& key);
// length must be a multiple of 8; the data is changed in place.
void proxyEncrypt(const ProxyCipher& cipher, uint8_t* data, size_t length);
void proxyDecrypt(const ProxyCipher& cipher, uint8_t* data, size_t length);
// One block given as its two halves, for the reference vector.
void proxyEncryptHalves(const ProxyCipher& cipher, uint32_t* left, uint32_t* right);
