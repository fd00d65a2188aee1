// An owner of one hit list for the mail code: freed with its scope.
#pragma once
#include "mq/html/html_queries.h"

struct OwnedHits {
  HitList* list;
  explicit OwnedHits(HitList* l = nullptr) : list(l) {}
  ~OwnedHits() { freeHitList(list); }
  OwnedHits(const OwnedHits&) = delete;
  OwnedHits& operator=(const OwnedHits&) = delete;
  HitList* release() {
    HitList* l = list;
    list = nullptr;
    return l;
  }
  int32_t count() const { return list ? list->count() : 0; }
  const ScoredHit& operator[](int32_t i) const { return (*list)[i]; }
  explicit operator bool() const { return count() > 0; }
};
