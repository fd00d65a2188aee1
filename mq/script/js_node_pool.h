// Node memory: small blocks are kept on per-thread free lists by size class, so the
// interpreter's steady churn of short-lived values rarely reaches malloc. Sanitizer
// builds go straight to malloc, so use-after-free stays detectable.
#pragma once
#include <cstddef>
#include <cstdint>

// A block of at least bytes; *sizeClass records where it must go back to.
void* poolAllocate(size_t bytes, uint32_t* sizeClass);
void poolFree(void* block, uint32_t sizeClass);
// Usable bytes of a block poolAllocate gave (at least the bytes asked for).
size_t poolBlockBytes(void* block, uint32_t sizeClass);
