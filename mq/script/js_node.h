// JSNode: every script value. Nodes form trees (members by name hash, elements by
// index) and are also reachable through a process-wide handle table, whose slot a
// replacing member takes over so that references see the variable's current value.
//
// A node is one zero-filled allocation of header + payload length + 8 bytes, so any
// node can be turned in place into an integer, boolean, Infinity, NaN or double, and
// every string payload is NUL-terminated. Creation and freeing are serialised across
// threads; everything else on a node belongs to the thread that owns its tree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "common/wstring.h"
#include "mq/script/js_register_table.h"

enum JSKind : uint16_t {
  JSK_UNDEFINED = 0,
  JSK_INTEGER = 1,
  JSK_STRING = 2,
  JSK_NAN = 3,
  JSK_INFINITY = 4,
  JSK_BOOLEAN = 5,
  JSK_NUMBER = 6,
  JSK_FUNCTION = 7,
  JSK_REFERENCE = 8,
  JSK_SCOPE = 9,
  JSK_TEXT = 10,
  JSK_NULL = 11,        // null: its own value, equal (==) only to itself and undefined
  JSK_FIRST_CLASS = 64,
};

constexpr uint16_t JSF_FIXED = 1;   // installed, shared object: never replaced, referenced
constexpr uint16_t JSF_LIVE = 2;    // value of a native property; re-read on deref
constexpr uint16_t JSF_COUNTED = 4; // references to it are counted in refCount
constexpr uint16_t JSF_HEAP = 8;    // shared object in the machine's heap: freed at count 0
constexpr uint16_t JSF_OUTER = 16;  // has an enclosing-scope child (kIndexOuter)
constexpr uint16_t JSF_PROTO = 32;  // has a prototype child (kIndexProto)
constexpr uint16_t JSF_FRAMED = 64; // may have a pending call frame (kIndexFrame)
constexpr uint16_t JSF_GLOBAL_VIEW = 0x4000;  // a window: what it lacks, its global object has
constexpr uint16_t JSF_UNLISTED = 0x8000;  // a member for-in leaves out (arguments.callee)

// Index keys.
constexpr int32_t kIndexNone = -1;        // no index (an unnamed one is a call argument)
constexpr int32_t kIndexFrame = -2;       // pending call frame below a scope
constexpr int32_t kIndexWith = -3;        // with-object reference
constexpr int32_t kIndexOuter = -4;       // a closure's or frame's enclosing scope
constexpr int32_t kIndexProto = -5;       // an object's prototype (made by new)
constexpr int32_t kRegisterBase = INT32_MIN;  // register n is kRegisterBase + n
constexpr int32_t kReturnRegister = kRegisterBase;

struct JSImage;

struct JSNode {
  JSNode* next;
  JSNode* previous;
  JSNode* parent;
  JSNode* firstChild;
  uint16_t kind;
  uint16_t flags;
  uint32_t length;      // payload bytes
  uint32_t nameHash;    // 0 = no name
  int32_t index;        // -1 = no index
  uint32_t handle;      // slot + 1; 0 = none
  uint32_t childCount;  // length of the child list
  uint32_t sizeClass;   // where the node's memory goes back to
  uint32_t refCount;    // counted references (JSF_COUNTED nodes)
  JSNode* lastChild;
  struct JSChildIndex* childIndex;   // lookup table of a long child list, or null
  struct JSRegisterTable* registers; // a scope's register table, made on first lookup

  unsigned char* payload() { return reinterpret_cast<unsigned char*>(this + 1); }
  const unsigned char* payload() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};
static_assert(sizeof(JSNode) % 8 == 0, "payload must stay 8-byte aligned");

// Payload readers and in-place writers (the first 8 bytes always exist).
inline int32_t nodeInt(const JSNode* n) { int32_t v; std::memcpy(&v, n->payload(), 4); return v; }
inline double nodeDouble(const JSNode* n) { double v; std::memcpy(&v, n->payload(), 8); return v; }
inline const WChar* nodeText(const JSNode* n) { return reinterpret_cast<const WChar*>(n->payload()); }
inline uint32_t nodeTextLength(const JSNode* n) { return n->length / 2; }
// A string's code units; it may hold U+0000 anywhere.
inline size_t nodeTextUnits(const JSNode* n) { return n->length / 2; }
inline bool isTextKind(const JSNode* n) { return n->kind == JSK_STRING || n->kind == JSK_TEXT; }
void setNodeInt(JSNode* n, uint16_t kind, int32_t v);   // integer, boolean, Infinity sign
void setNodeDouble(JSNode* n, double v);                // JSK_NUMBER
void setNodeNumber(JSNode* n, double v);                // integer when integral, else number
void setNodeEmpty(JSNode* n, uint16_t kind);            // undefined or NaN
bool isIntegralValue(double v);                         // equals its 32-bit integer conversion

// Function values: code offset, the image pointer and the image's serial number.
uint32_t functionEntry(const JSNode* n);
uint32_t functionSerial(const JSNode* n);
JSImage* functionImage(const JSNode* n);

// Creation. All return null when memory or handles run out.
JSNode* newNode(uint16_t kind, const void* bytes, uint32_t length);
JSNode* newUndefined();
JSNode* newNull();
JSNode* newInteger(int32_t v);
JSNode* newNumber(double v);          // always JSK_NUMBER
JSNode* newBoolean(unsigned char v);
JSNode* newNaN();
JSNode* newInfinity(int32_t sign);
JSNode* newReference(uint32_t handle);
JSNode* newReferenceTo(const JSNode* target);
// Turns n in place into a counted reference to target (null: to nothing), as
// newReferenceTo would make it; false, n unchanged, when n's memory is too small.
bool setNodeReference(JSNode* n, const JSNode* target);
JSNode* newFunction(uint32_t entry, JSImage* image);
JSNode* newString(const WChar* chars, size_t count);
JSNode* newString(const WChar* text);
JSNode* newStringA(const char* chars, size_t length);
JSNode* newStringJoin(const WChar* a, size_t n, const WChar* b, size_t m);   // a then b
// As newStringJoin, with room to grow in place: a string built by repeated appends
// is copied a logarithmic number of times, not once per append.
JSNode* newStringJoinGrowable(const WChar* a, size_t n, const WChar* b, size_t m);
// Payload bytes the node's memory holds (the slack after them not counted).
size_t nodeCapacity(JSNode* n);
// Appends count units to string n in place when its memory has room; false, n
// unchanged, when it has not.
bool appendTextInPlace(JSNode* n, const WChar* units, size_t count);
JSNode* newText(const WChar* text);   // JSK_TEXT

void freeNode(JSNode* node);          // null is ignored
JSNode* copyNode(const JSNode* node);

// Members. setMember takes ownership of node on success only.
bool setMember(JSNode* parent, int32_t index, uint32_t nameHash, JSNode* node);
bool appendMember(JSNode* parent, JSNode* node);
// An unnamed member without index (a call argument) put just before before, which is
// a child of parent; false when node or before do not fit.
bool insertMemberBefore(JSNode* parent, JSNode* before, JSNode* node);
bool replaceNode(JSNode* fresh, JSNode* old);
// As replaceNode, but the replaced node is handed back detached (null on failure).
JSNode* replaceNodeKeep(JSNode* fresh, JSNode* old);
bool setIndexed(JSNode* parent, JSNode* node, int32_t index);
JSNode* findByName(const JSNode* parent, uint32_t hash);
JSNode* findByIndexInList(const JSNode* parent, int32_t index);
// Registers and links of a scope come from its table without a walk.
inline JSNode* findByIndex(const JSNode* parent, int32_t index) {
  if (parent && parent->registers) {
    int slot = registerSlot(index);
    if (slot >= 0) return parent->registers->slots[slot];
  }
  return findByIndexInList(parent, index);
}
void detachNode(JSNode* node);        // unlinks from its parent; the caller owns it
// Names a child in place (a call argument becoming a parameter).
void renameChild(JSNode* child, uint32_t nameHash);

// Handles. A reference stores the handle and the slot's generation, so a reference
// whose node was freed never reaches a later node that reused the slot.
JSNode* nodeFromHandle(uint32_t handle);
JSNode* referencedNode(const JSNode* reference);  // null when the target is gone
// A pin remembers where a node sits, so code holding a pointer across an operation
// that may free nodes can check that it is still there.
struct JSPin {
  JSNode* node = nullptr;
  uint32_t handle = 0;
  uint32_t generation = 0;
};
JSPin pinNode(JSNode* node);
JSNode* pinnedNode(const JSPin& pin);   // null when the node was freed or replaced

// Counted references: a JSF_HEAP node whose count drops to 0 waits in a per-thread
// list until collectUnreferenced frees it (after the instruction that dropped it).
void countReference(JSNode* reference);     // a new reference node was made
void releaseReference(JSNode* reference);   // a reference node goes away
// Nodes queued for collectUnreferenced; read by the interpreter after every instruction.
extern constinit thread_local uint32_t tUnreferencedCount;
inline bool unreferencedPending() { return tUnreferencedCount != 0; }
void collectUnreferenced();

uint32_t handleCapacity();            // slots in the table (for tests and benchmarks)
uint32_t liveNodeCount();              // other threads' changes arrive in batches
