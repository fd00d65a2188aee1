// Conversions between value kinds, with the engine's fixed rules: strings are read
// by a single-precision float scan (or "%d"), doubles print as "%f", and the sign of
// Infinity is never shown.
#pragma once
#include <cstdint>
#include "common/wstring.h"
#include "mq/script/js_node.h"

WChar* toText(const JSNode* node);            // malloc'd; null when there is no text
bool toNumber(const JSNode* node, double* out);
bool toInteger(const JSNode* node, int32_t* out);
bool truthValue(const JSNode* node);          // null counts as false
