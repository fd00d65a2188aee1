// Base64 encoder (RFC 2045 alphabet, '=' padding). With lineLength L != 0, CR LF follows
// every L/4 groups of four output characters (the last full line too); none follows a
// final incomplete line.
// Each returns the number of characters written, line breaks included.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

size_t base64Encode(const void* data, size_t length, size_t lineLength, std::string* out);
// Reads up to length bytes from in; -1 (as size_t) when a write fails.
size_t base64EncodeFile(FILE* in, size_t length, size_t lineLength, FILE* out);
