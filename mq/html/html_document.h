// The flat document tree of one page: a text pool, a node array in document order and
// an attribute array in which each node's attributes are contiguous. Texts are never
// removed; offsets and indexes stay valid until the document is reset.
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/html/html_tags.h"

struct HtmlNode {
  int32_t firstAttribute;  // -1 without attributes
  int8_t tag;              // HtmlTag
  int16_t attributeCount;
  int32_t table;           // innermost enclosing table node, -1 outside tables
  int32_t data;            // text offset, own index (form) or form index (elements)
};
static_assert(sizeof(HtmlNode) == 16, "HtmlNode is a 16-byte record");

struct HtmlAttribute {
  uint32_t name;   // HtmlAttr
  int32_t value;   // pool offset, -1 without value
};
static_assert(sizeof(HtmlAttribute) == 8, "HtmlAttribute is an 8-byte record");

struct HtmlDocument {
  WChar* pool = nullptr;
  size_t poolUsed = 0, poolCapacity = 0;  // characters
  HtmlNode* nodes = nullptr;
  int32_t nodeCount = 0, nodeCapacity = 0;
  HtmlAttribute* attributes = nullptr;
  int32_t attributeCount = 0, attributeCapacity = 0;

  // Inner (second-level) HTML document cut out into a scratch file.
  FileID innerFile = kNoFile;
  int32_t innerFirstNode = -1;
  int32_t innerNodeCount = 0;

  // The form a start tag opened and no end tag has closed yet. Markup that scripts
  // write continues the same token stream, so it stays open across written text.
  int32_t openForm = -1;

  HtmlDocument() = default;
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;
  ~HtmlDocument() { resetDocumentTree(this); }

  friend void resetDocumentTree(HtmlDocument* doc);
};

// Frees the pool and both arrays and deletes the inner-document file.
void resetDocumentTree(HtmlDocument* doc);

// Stores text + NUL in the pool; its offset, or -1 when memory runs out.
int32_t poolAppend(HtmlDocument* doc, const WChar* text, size_t length);
// The text at a pool offset; null for -1 or an offset outside the pool.
const WChar* poolText(const HtmlDocument* doc, int32_t offset);
// Appends a node of that kind; its index, or -1 when memory runs out.
int32_t appendNode(HtmlDocument* doc, HtmlTag tag);
// Appends an attribute to the last node; false when memory runs out.
bool appendAttribute(HtmlDocument* doc, HtmlAttr name, int32_t value);

// Stores a text run with character references decoded (trimmed of characters up to
// 32 first when asked); the offset, or -1 when nothing was stored.
int32_t decodeText(HtmlDocument* doc, const WChar* run, size_t length, bool trim);

// Gives every node the index of its innermost enclosing table.
void runTablePass(HtmlDocument* doc);

// The first attribute of that kind on a node: its record, or null.
const HtmlAttribute* findAttribute(const HtmlDocument* doc, int32_t node, HtmlAttr name);

// The address the page's relative references point from: the href of its first base
// element that has one, resolved against pageUrl; else pageUrl. Malloc'd, or null.
WChar* documentBaseUrl(const HtmlDocument* doc, const WChar* pageUrl);
// A reference on the page resolved against that address (as resolveUrl does).
WChar* resolveInDocument(const HtmlDocument* doc, const WChar* pageUrl, const WChar* reference);
