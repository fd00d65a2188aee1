/*
 * Stores a date's time value as the raw bytes of a double in the node's payload and copies it back
 * out.
 */
#include "mq/script/builtins/date_payload.h"

#include <cstring>

bool readTimeValue(const JSNode* n, double* t) {
  if (!n || n->length < sizeof(double)) return false;
  std::memcpy(t, n->payload(), sizeof *t);
  return true;
}

void writeTimeValue(JSNode* n, double t) {
  if (n && n->length >= sizeof(double)) std::memcpy(n->payload(), &t, sizeof t);
}

JSNode* newDateNode(uint16_t kind, double t) { return newNode(kind, &t, sizeof t); }
