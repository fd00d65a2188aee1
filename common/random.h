// random32: two draws of the C library generator combined as (first << 16) | second.
// The generator is seeded from the clock when the scratch folder is opened.
#pragma once
#include <cstdint>

uint32_t random32();
void seedRandom(unsigned seed);
