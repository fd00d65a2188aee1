// The Document class: write feeds the parser; the rest is a fixed, quiet browser.
#include "common/crc32.h"
#include "mq/html/host_classes.h"
#include "mq/html/host_collection.h"
#include "mq/html/host_cookie.h"
#include "mq/html/host_internal.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_convert.h"

#include <vector>

namespace {

// A text node is appended with its stored length and needs no temporary string. Other values are
// converted first and measured up to their terminating zero. False means that the conversion or
// the append failed.
bool writeValue(HtmlEngine* engine, const JSNode* value) {
  if (value && isTextKind(value))
    return appendWritten(&engine->writeBuffer, nodeText(value), nodeTextLength(value));
  WStringPtr text(toText(value));
  return text && appendWritten(&engine->writeBuffer, text.get(), wlen(text.get()));
}

// The arguments are appended in order with nothing between them, so write("a", "b") adds "ab".
// Without a file behind the write buffer the call does nothing and still succeeds. When an
// argument fails, the ones before it stay in the buffer.
bool write(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  if (engine && engine->writeBuffer.file.file)
    for (int i = 0; i < argc; ++i)
      if (!writeValue(engine, argv[i])) return false;
  return resultUndefined(result);
}

// Serves both "charset" and "defaultCharset". An assignment is accepted and dropped, and an engine
// without a charset reads as an empty text.
bool charset(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  if (!engine || !engine->charset) return resultText(value, nullptr);
  WStringPtr wide(wideFromNarrow(engine->charset));
  return wide && resultText(value, wide.get());
}

// Despite the name nothing is copied: the result refers to the engine's own document object, so
// changes made through document.document show on document as well.
bool documentCopy(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  return resultReference(value, engine ? pinnedNode(engine->documentObject) : nullptr);
}

// "http://host/..." gives host; anything else an empty text.
bool domain(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  const WChar* url = engine ? engine->pageUrl : nullptr;
  if (!url || wcompareN(url, u"http://", 7) != 0) return resultText(value, nullptr);
  const WChar* slash = wfindUnit(url + 7, u'/');
  if (!slash) return resultText(value, nullptr);
  *value = newString(url + 7, size_t(slash - (url + 7)));
  return *value != nullptr;
}

// An assignment is not stored as a member: it asks the engine to navigate to the assigned value.
// This differs from URL below, where an assignment has no effect.
bool location(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode == JSP_READ) return readLocation(vm, self, value);
  return requestNavigationTo(handlerEngine(vm, self), *value);
}

// One handler for both directions: on a read *value receives the cookie text, on a write it holds
// what the script assigned.
bool cookie(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  HtmlEngine* engine = handlerEngine(vm, self);
  if (mode == JSP_READ) {
    if (!engine) return resultText(value, nullptr);
    return resultText(value, pageCookies(engine).c_str());
  }
  WStringPtr text(engine ? toText(*value) : nullptr);
  // The result is dropped on purpose of the return below: a cookie that cannot be stored, for
  // example on a page not fetched over HTTP, must not fail the script's assignment.
  if (text) setPageCookie(engine, text.get(), wlen(text.get()));
  return true;
}

// An opening tag's node (no text, comment or end tag).
bool isElementNode(int8_t tag) { return tag >= kTagA && tag < kTagEndA; }

// A node without the attribute does not match, even when the wanted text is empty.
bool hasAttributeText(const HtmlDocument* doc, int32_t node, HtmlAttr attr, const WChar* text) {
  const WChar* value = attributeValueAt(doc, node, attr);
  return value && wcompare(value, text) == 0;
}

// The text of the first argument; null without one.
WChar* firstArgumentText(int argc, JSNode** argv) { return argc > 0 ? toText(argv[0]) : nullptr; }

// Searches the parsed nodes in document order, so the first of several elements with the same id
// wins. No match gives undefined; false is returned only when the object for a match could not be
// made.
bool getElementById(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv,
                    JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  WStringPtr id(engine ? firstArgumentText(argc, argv) : nullptr);
  // An empty id ends the search here, so an element written with id="" is not found by it.
  if (!id || !*id) return resultUndefined(result);
  const HtmlDocument* doc = &engine->doc;
  for (int32_t i = 0; i < doc->nodeCount; ++i) {
    if (!isElementNode(doc->nodes[i].tag) || !hasAttributeText(doc, i, kAttrId, id.get())) continue;
    *result = newNodeObject(engine, i);
    return *result != nullptr;
  }
  return resultUndefined(result);
}

// Node indexes are gathered first and then turned into objects in one step, so entry 0 of the
// collection is the first match in the document. No match gives an empty collection; undefined is
// left for a missing argument or engine.
bool getElementsByName(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv,
                       JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  WStringPtr name(engine ? firstArgumentText(argc, argv) : nullptr);
  if (!name) return resultUndefined(result);
  std::vector<int32_t> nodes;
  const HtmlDocument* doc = &engine->doc;
  for (int32_t i = 0; i < doc->nodeCount; ++i)
    if (isElementNode(doc->nodes[i].tag) && hasAttributeText(doc, i, kAttrName, name.get()))
      nodes.push_back(i);
  *result = newCollection(engine, nodes);
  return *result != nullptr;
}

// "*" gives every element; an unknown tag name none.
bool getElementsByTagName(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv,
                          JSNode** result) {
  HtmlEngine* engine = handlerEngine(vm, self);
  WStringPtr name(engine ? firstArgumentText(argc, argv) : nullptr);
  if (!name) return resultUndefined(result);
  bool all = wcompare(name.get(), u"*") == 0;
  // For "*" the wanted tag is only a filler, since the loop tests "all" before it compares tags.
  HtmlTag wanted = all ? kTagUnknown : lookupTag(name.get(), wlen(name.get()));
  std::vector<int32_t> nodes;
  const HtmlDocument* doc = &engine->doc;
  for (int32_t i = 0; i < doc->nodeCount; ++i) {
    int8_t tag = doc->nodes[i].tag;
    // The element test comes first because the node list also holds texts, comments and end tags,
    // which "*" must not return.
    if (isElementNode(tag) && (all || tag == wanted)) nodes.push_back(i);
  }
  *result = newCollection(engine, nodes);
  return *result != nullptr;
}

// The window is looked up in the global object on each read, under the hash of "window", so no
// pointer to it has to be kept valid here.
bool parentWindow(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  const JSNode* window =
      engine ? findByName(engine->globalObject, nameHash(u"window")) : nullptr;
  return resultReference(value, window);
}

// Gives the page's address as the engine holds it, the same text that domain cuts the host from.
bool url(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine = handlerEngine(vm, self);
  return resultText(value, engine ? engine->pageUrl : nullptr);
}

// The expressions name "value", the out parameter of the handler that the macro defines, so that
// name must match the macro's.
HOST_CONSTANT(undefinedValue, resultUndefined(value))
HOST_CONSTANT(linkColor, resultAscii(value, "#0000FF"))
HOST_CONSTANT(bgColor, resultAscii(value, "#FFFFFF"))
HOST_CONSTANT(fgColor, resultAscii(value, "#000000"))
HOST_CONSTANT(vlinkColor, resultAscii(value, "#800080"))
HOST_CONSTANT(trueValue, resultBool(value, true))
HOST_CONSTANT(emptyText, resultText(value, nullptr))
HOST_CONSTANT(readyState, resultAscii(value, "complete"))

JSMember kMembers[] = {
    jsMethod(u"write", write),
    jsMethod(u"getElementById", getElementById),
    jsMethod(u"getElementsByName", getElementsByName),
    jsMethod(u"getElementsByTagName", getElementsByTagName),
    jsMethod(u"writeln", hostNothing),
    jsMethod(u"clear", hostNothing),
    jsMethod(u"close", hostNothing),
    jsMethod(u"createElement", hostNothing),
    jsMethod(u"createRange", hostNothing),
    jsMethod(u"createStyleSheet", hostNothing),
    jsMethod(u"elementFromPoint", hostNothing),
    jsMethod(u"empty", hostNothing),
    jsMethod(u"getSelection", hostNothing),
    jsMethod(u"handleEvent", hostNothing),
    jsMethod(u"open", hostNothing),
    jsMethod(u"releaseEvents", hostNothing),
    jsMethod(u"routeEvent", hostNothing),
    jsMethod(u"showHelp", hostNothing),
    jsProperty(u"activeElement", undefinedValue),
    jsProperty(u"all", undefinedValue),
    jsProperty(u"cookie", cookie),
    jsProperty(u"type", undefinedValue),
    jsProperty(u"alinkColor", linkColor),
    jsProperty(u"linkColor", linkColor),
    jsProperty(u"bgColor", bgColor),
    jsProperty(u"fgColor", fgColor),
    jsProperty(u"vlinkColor", vlinkColor),
    jsProperty(u"charset", charset),
    jsProperty(u"defaultCharset", charset),
    jsProperty(u"document", documentCopy),
    jsProperty(u"domain", domain),
    jsProperty(u"embeds", undefinedValue),
    jsProperty(u"expando", trueValue),
    jsProperty(u"lastModified", emptyText),
    jsProperty(u"referrer", emptyText),
    jsProperty(u"selection", emptyText),
    jsProperty(u"title", emptyText),
    jsProperty(u"location", location),
    jsProperty(u"parentWindow", parentWindow),
    jsProperty(u"readyState", readyState),
    jsProperty(u"URL", url),
};

// Hands the table and its length to the base class; a new document member needs only an entry in
// kMembers.
class JSDocument : public JSObject {
 public:
  JSDocument() : JSObject(kMembers, sizeof kMembers / sizeof kMembers[0], u"Document") {}
};

}  // namespace

// The local static is built on the first call and lives until the program ends, so later calls
// return the same kind.
uint16_t registerDocumentClass() {
  static JSDocument cls;
  return cls.kind;
}

// Computed from the array, so it follows when entries are added or removed.
uint32_t documentMemberCount() { return sizeof kMembers / sizeof kMembers[0]; }
