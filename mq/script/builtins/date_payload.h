// The payload of a Date: its time value, milliseconds since 1970 UTC as a double
// (NaN for an invalid date).
#pragma once
#include <cstdint>
#include "mq/script/js_node.h"

// False when n is no date (its payload is too short).
bool readTimeValue(const JSNode* n, double* t);
void writeTimeValue(JSNode* n, double t);
JSNode* newDateNode(uint16_t kind, double t);
