// The element order of Array.sort.
#pragma once
#include <vector>
#include "mq/script/js_node.h"

// The payload comparison of sort: a node without payload sorts by the first byte of
// the other; a shorter other payload sorts first; else memcmp over the first one's
// length. It is not an order for payloads of different lengths.
int comparePayloads(const JSNode* a, const JSNode* b);

// Sorts by comparePayloads with a merge sort, which stays within the array whatever
// the comparison answers and keeps equal elements in their order.
void sortByPayload(std::vector<JSNode*>* nodes);
