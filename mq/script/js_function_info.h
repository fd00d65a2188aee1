// What a function value tells about itself from its code.
#pragma once
#include <cstdint>
#include "mq/script/js_node.h"

// The number of parameters the function declares (its length): the compiler marks it
// at the function's entry; code without the mark counts as declaring none.
int32_t declaredParameterCount(const JSNode* fn);
