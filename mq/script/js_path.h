// Member paths: name, then ".name", "[digits]" or "['text']" / "[\"text\"]" steps,
// for example forms[0].name.
#pragma once
#include <cstdint>
#include "common/wstring.h"
#include "mq/script/js_node.h"

struct JSPathResult {
  JSNode* node = nullptr;      // the node found, or null
  JSNode* parent = nullptr;    // last parent reached
  bool byName = true;          // last key: name hash or index
  uint32_t hash = 0;
  int32_t index = kIndexNone;
  bool walked = false;         // the walk reached the last step
};

// True when a node was found. *out (optional) gets the walk's state either way.
bool lookupPath(JSNode* root, const WChar* path, JSPathResult* out = nullptr);
// Stores node under the last key; false (node still owned by the caller) when the
// walk failed before the last step or the store failed.
bool setPath(JSNode* root, const WChar* path, JSNode* node);
