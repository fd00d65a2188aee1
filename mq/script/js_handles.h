// The process-wide handle table behind JSNode handles (internal to the engine).
// Each thread keeps a small cache of free slots, so node creation and freeing take
// the table's lock only once per batch. Slot contents are atomic: a stale handle read
// by one thread never races with another thread reusing that slot.
#pragma once
#include <cstdint>

struct JSNode;

bool handleTake(JSNode* node);          // sets node->handle; false when the table is full
void handleRelease(JSNode* node);       // empties the slot when it still holds node
void handleSwap(JSNode* a, JSNode* b);  // exchanges the two nodes' slots and handles
void handleRenew(JSNode* node);         // references and pins made so far stop finding node
JSNode* handleNode(uint32_t handle);
uint32_t handleGeneration(uint32_t handle);
// The node in the slot while its generation is still the one given; else null.
JSNode* handleNodeAt(uint32_t handle, uint32_t generation);
uint32_t handleSlots();
uint32_t handleLive();
