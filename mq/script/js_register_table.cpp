/*
 * Builds the slot table in one walk of the child list, in pool memory whose size class the table
 * itself keeps for its release.
 */
#include "mq/script/js_register_table.h"

#include <cstring>
#include "mq/script/js_node.h"
#include "mq/script/js_node_pool.h"

static_assert(kFirstLinkIndex == kIndexFrame && kLastLinkIndex == kIndexProto);

JSRegisterTable* buildRegisterTable(const JSNode* parent) {
  uint32_t sizeClass = 0;
  auto* t = static_cast<JSRegisterTable*>(poolAllocate(sizeof(JSRegisterTable), &sizeClass));
  if (!t) return nullptr;
  std::memset(t, 0, sizeof *t);
  t->sizeClass = sizeClass;
  for (JSNode* c = parent->firstChild; c; c = c->next) {
    int slot = registerSlot(c->index);
    if (slot < 0) continue;
    // The first child keeps the slot, matching what a list walk finds; a later duplicate only sets
    // shared.
    if (t->slots[slot]) t->shared = true;
    else t->slots[slot] = c;
  }
  return t;
}

void freeRegisterTable(JSRegisterTable* t) {
  if (t) poolFree(t, t->sizeClass);
}
