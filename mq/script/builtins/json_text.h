// JSON texts of values (JSON.stringify) and values of JSON texts (JSON.parse).
#pragma once
#include <string>
#include "mq/script/js_node.h"

class JSVirtualMachine;

struct JsonWriteOptions {
  JSNode* replacer = nullptr;     // a function called for every member, or null
  JSNode* keyList = nullptr;      // an array naming the members objects give, or null
  std::u16string gap;             // indent of one level ("" for one line)
};

// The text of value, false with *defined false when value has none (undefined, a
// function); false with *defined true when a toJSON or replacer threw, or the value
// holds itself (noted as a TypeError).
bool jsonWrite(JSVirtualMachine* vm, JSNode* value, const JsonWriteOptions& options, std::u16string* out,
               bool* defined);
// The value of a JSON text as a new detached node; null for a malformed text (noted
// as a SyntaxError) or a text nested deeper than the machine follows.
JSNode* jsonRead(JSVirtualMachine* vm, const WChar* text, size_t length);
