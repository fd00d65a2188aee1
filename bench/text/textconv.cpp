// Converts a file with the text services' converters, for benchmarks and tests:
//
//   textconv [-C folder] decode|encode CHARSET INPUT OUTPUT
//
// decode writes UTF-16LE, encode reads it. Tables are read from "charset/" below the
// folder given with -C (default: the current directory).
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/scratch.h"
#include "mq/text/charset_cache.h"
#include "mq/text/charset_convert.h"

int main(int argc, char** argv) {
  int a = 1;
  if (a + 1 < argc && std::strcmp(argv[a], "-C") == 0) {
    if (chdir(argv[a + 1]) != 0) {
      std::fprintf(stderr, "textconv: cannot enter %s\n", argv[a + 1]);
      return 1;
    }
    a += 2;
  }
  if (argc - a != 4 || (std::strcmp(argv[a], "decode") && std::strcmp(argv[a], "encode"))) {
    std::fprintf(stderr, "usage: textconv [-C folder] decode|encode CHARSET INPUT OUTPUT\n");
    return 1;
  }
  bool decode = std::strcmp(argv[a], "decode") == 0;
  FILE* in = std::fopen(argv[a + 2], "rb");
  FILE* out = in ? std::fopen(argv[a + 3], "wb") : nullptr;
  CharsetCache* cache = createCharsetCache();
  bool ok = in && out && cache;
  if (ok) {
    size_t size = openFileSize(in);
    ok = decode ? decodeToUtf16(cache, argv[a + 1], out, in, size)
                : encodeFromUtf16(cache, argv[a + 1], out, in, size / 2);
  }
  destroyCharsetCache(cache);
  if (out && std::fclose(out) != 0) ok = false;
  if (in) std::fclose(in);
  if (!ok) std::fprintf(stderr, "textconv: conversion failed\n");
  return ok ? 0 : 1;
}
