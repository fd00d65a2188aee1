// A lookup table beside a long child list: name hash and element number to the
// first child in list order with that key. The list stays the order of record; the
// table is only ever a faster way to find what a walk of the list would find.
#pragma once
#include <cstdint>

struct JSNode;
struct JSChildIndex;

// A table of parent's children, built by walking the list (null when out of memory).
JSChildIndex* buildChildIndex(const JSNode* parent);
void freeChildIndex(JSChildIndex* index);
JSNode* indexFindName(const JSChildIndex* index, uint32_t hash);
JSNode* indexFindNumber(const JSChildIndex* index, int32_t number);
// child was appended at the end of the list. False: the table could not grow and
// must be dropped.
bool indexAppend(JSChildIndex* index, JSNode* child);
// child, which had no name, now has one. False: another child already has that
// name and the list order decides which one a look-up finds, so the table must be
// dropped and built again.
bool indexNameChild(JSChildIndex* index, JSNode* child);
// fresh took old's place in the list with the same keys.
void indexReplace(JSChildIndex* index, const JSNode* old, JSNode* fresh);
// child leaves the list. False: a later child may share a key, so the table must be
// dropped and built again.
bool indexRemove(JSChildIndex* index, const JSNode* child);
