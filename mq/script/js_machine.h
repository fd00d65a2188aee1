// JSVirtualMachine: a two-address interpreter without an evaluation stack. Every
// operand names a variable, member path or register in the scope chain: current
// scope, global object, extra scopes. A machine belongs to one thread.
#pragma once
#include <cstdint>
#include <ctime>
#include "common/wstring.h"
#include "mq/core/stop_check.h"
#include "mq/script/js_constants.h"
#include "mq/script/js_image.h"
#include "mq/script/js_node.h"

class JSVirtualMachine {
 public:
  JSVirtualMachine();            // global object with the standard objects
  virtual ~JSVirtualMachine();
  JSVirtualMachine(const JSVirtualMachine&) = delete;
  JSVirtualMachine& operator=(const JSVirtualMachine&) = delete;

  // The one error reporter. count is 0 (no argument) or 1: then the argument is
  // text when text is not null, else number. The result is not used.
  virtual int report(int code, int count, const WChar* text, int64_t number);

  // Frees all globals and loaded images and installs the standard objects again.
  // Refused (false) while a run is active: its code and scopes would be freed.
  bool resetMachine();
  // Accepts only JSF_FIXED, non-reference nodes, up to kMaxExtraScopes.
  void addExtraScope(JSNode* node);

  time_t runClock = 0;
  JSNode* withObject = nullptr;
  JSNode* extraScopes[kMaxExtraScopes] = {};
  int extraScopeCount = 0;
  uint32_t pc = 0;
  int32_t line = -1;
  uint64_t instructionCounter = 0;
  uint64_t nextClockCheck = 0;   // instruction count at which the clock is read next
  JSImage* currentImage = nullptr;
  JSImage* imageList = nullptr;
  JSNode* globalObject = nullptr;
  JSNode* currentScope = nullptr;
  JSNode* heap = nullptr;        // shared objects and captured frames (js_share.h)
  // Ended frames kept for the next call (js_frame_pool.h), detached and owned here.
  JSNode* pooledFrames[kFramePoolSize] = {};
  uint32_t pooledFrameCount = 0;
  JSNode* spareNodes[kSpareNodeCount] = {};   // their small argument nodes, detached
  uint32_t spareNodeCount = 0;

  int callDepth = 0;             // nested interpreter loops now running
  // Open exception handlers of all running activations, innermost last: where the
  // handler's code starts and the call depth of its activation.
  uint32_t handlerPc[kMaxHandlers] = {};
  int handlerCallDepth[kMaxHandlers] = {};
  int handlerCount = 0;
  JSNode* thrown = nullptr;      // the value being thrown (detached, owned here)
  JSPin enteredFunction;         // the function a call just entered (arguments.callee)
  bool abortRun = false;         // the run must end (time-out, call depth exceeded)
  // The run clock's limit in seconds, and the owner's stop check; both are looked at
  // whenever the clock is read.
  long runLimitSeconds = kDefaultRunLimitSeconds;
  StopCheck stopCheck;
  JSNode* graveyard = nullptr;   // replaced nodes freed after the current instruction
  bool constructed = false;      // false when the global object could not be made
  time_t (*clock)(time_t*) = ::time;   // tests may inject a clock

 private:
  void installStandardObjects();
  void freeImages();
};

// Nodes replaced while an instruction may still hold pointers into them wait here.
void deferFree(JSVirtualMachine* vm, JSNode* node);
void freeDeferred(JSVirtualMachine* vm);

// The scope a closure's frame continues in (null at the end of the chain).
JSNode* outerScope(const JSNode* scope);
// An object's prototype (null when it has none), and a member found on the object or
// along its prototype chain.
JSNode* prototypeOf(const JSNode* object);
// A member scripts put on String.prototype (null when there is none).
JSNode* stringPrototypeMember(JSVirtualMachine* vm, uint32_t hash);
JSNode* findInherited(const JSNode* object, uint32_t hash);
// The global object a window stands for: set JSF_GLOBAL_VIEW on a node whose payload
// starts with the global's handle. Null for every other node. In a browser the window
// is the global object, so window.x reads, writes and calls the global x.
JSNode* viewedGlobal(const JSNode* object);
// A member of the global object a window stands for, or null.
JSNode* viewedGlobalMember(const JSNode* object, uint32_t hash);
// The innermost scope: follow index -2 from the current scope.
JSNode* innermostScope(JSVirtualMachine* vm);
// Operand resolution and storing (interpreter internals, used by host code too).
JSNode* resolveNamedOperand(JSVirtualMachine* vm, int32_t operand, bool follow);   // not a register
JSNode* followValue(JSVirtualMachine* vm, JSNode* node);   // deref (js_object.h)
// Registers, the most frequent operands, are found inline through the scope's table.
inline JSNode* resolveOperand(JSVirtualMachine* vm, int32_t operand, bool follow) {
  int32_t index = operand;
  if (operand >= 0) {
    const JSNameInfo* info = imageNameInfo(vm->currentImage, uint32_t(operand));
    if (!info) return nullptr;
    if (info->form != JSN_REGISTER) return resolveNamedOperand(vm, operand, follow);
    index = info->registerIndex;
  } else if (index >= kIndexProto) {
    return nullptr;   // -1..-5 are no registers
  }
  JSNode* found = findByIndex(vm->currentScope, index);
  if (!follow || !found) return found;
  // Most operands hold their value itself: nothing to follow or refresh.
  if (found->kind != JSK_REFERENCE && !(found->flags & JSF_LIVE)) return found;
  return followValue(vm, found);
}
bool storeOperand(JSVirtualMachine* vm, int32_t operand, JSNode* node);
// The node storeOperand would replace: a register, or a single name where it is
// found (null for member paths and names not found anywhere).
JSNode* storeTarget(JSVirtualMachine* vm, int32_t operand);
// The interpreter loop over the current image from vm->pc (one activation).
bool interpret(JSVirtualMachine* vm);
