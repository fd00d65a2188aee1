// Node lists for page scripts (host_collection.cpp).
#pragma once
#include <cstdint>
#include <vector>
#include "mq/html/html_engine.h"

// What a script gets for a node: a reference to its registered form or control
// object, else to the node's plain object (tagName, id, attributes, an empty style),
// made on the first look-up.
JSNode* newNodeObject(HtmlEngine* engine, int32_t node);
// A Collection (length, item, namedItem, indexes) of the nodes' objects.
JSNode* newCollection(HtmlEngine* engine, const std::vector<int32_t>& nodes);
