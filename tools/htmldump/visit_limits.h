// Fixed sizes of the htmldump visit, in one place.
#pragma once
#include <cstddef>

constexpr int kVisitFetchSeconds = 30;      // one fetch of the visit, redirects included
constexpr size_t kMaxVisitValues = 64;      // --set options one visit takes
constexpr size_t kMaxVisitOption = 1000;    // bytes of one option's value
