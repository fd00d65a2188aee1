// The element order of Array.sort: a stable merge sort whose comparison may fail (a
// comparator that throws), and the default comparison by text in code-unit order.
#pragma once
#include <functional>
#include <vector>
#include "mq/script/js_node.h"

// Sign of a compared with b; false when the comparison failed.
using ElementComparison = std::function<bool(JSNode* a, JSNode* b, double* sign)>;

// Sorts nodes so that no pair is out of order by compare; equal ones keep their order
// and the result stays a permutation whatever compare answers. False when a
// comparison failed (the order is then partly sorted).
bool sortElements(std::vector<JSNode*>* nodes, const ElementComparison& compare);

// The default order: ToString of both, compared by code units.
int compareAsText(const JSNode* a, const JSNode* b);
int compareUnits(const WChar* a, const WChar* b);   // two NUL-terminated texts
