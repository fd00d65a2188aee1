// Ended call frames kept for the next FRAME, with their first registers still in
// them, and their small argument nodes kept for the next ARG, so a call does not make
// and free the same nodes again.
#pragma once
#include "mq/script/js_machine.h"

// A frame from the pool (detached, its kept registers undefined), or null.
JSNode* takePooledFrame(JSVirtualMachine* vm);
// Puts an ended frame nothing counts references to into the pool (detached from its
// scope); false when it cannot be kept, and the caller frees it.
bool poolFrame(JSVirtualMachine* vm, JSNode* frame);
// A detached undefined node of at least kNodeSlack payload bytes, left by an ended
// call's arguments, or null.
JSNode* takeSpareNode(JSVirtualMachine* vm);
// Frees the pooled frames and spare nodes (machine reset and end).
void freePooledFrames(JSVirtualMachine* vm);
