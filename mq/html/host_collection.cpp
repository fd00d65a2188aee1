// The Collection class that document.getElementsByName and getElementsByTagName
// return, and the script object of any node a page script looks up: the registered
// object of a form or form control, a plain object with the node's attributes else.
#include "mq/html/host_collection.h"

#include "common/crc32.h"
#include "mq/core/url_resolve.h"
#include "mq/html/host_classes.h"
#include "mq/html/host_internal.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_convert.h"

namespace {

// Attributes copied onto the plain object of a node that has no registered object.
const HtmlAttr kCopiedAttributes[] = {kAttrName, kAttrHref, kAttrSrc, kAttrValue, kAttrTitle,
                                      kAttrAlt, kAttrType, kAttrAction, kAttrMethod};

bool setText(JSNode* object, const WChar* name, const WChar* text) {
  JSNode* value = newString(text ? text : u"");
  if (value && setMember(object, kIndexNone, nameHash(name), value)) return true;
  freeNode(value);
  return false;
}

// A plain object, as the machine makes one for "{}".
JSNode* newPlainObject() { return newNode(JSK_SCOPE, nullptr, 0); }

// tagName in upper case, as browsers give it for HTML documents.
std::u16string upperTagName(int8_t tag) {
  std::u16string out;
  for (const char* p = tagName(HtmlTag(tag)); *p; ++p)
    out += WChar(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  return out;
}

// Addresses read resolved against the page, as browsers give a link's href.
bool isAddressAttribute(HtmlAttr a) { return a == kAttrHref || a == kAttrSrc || a == kAttrAction; }

JSNode* plainNodeObject(HtmlEngine* engine, int32_t node) {
  const HtmlDocument* doc = &engine->doc;
  JSNode* object = newPlainObject();
  if (!object) return nullptr;
  bool ok = setText(object, u"tagName", upperTagName(doc->nodes[node].tag).c_str()) &&
            setText(object, u"id", attributeValueAt(doc, node, kAttrId));
  for (HtmlAttr a : kCopiedAttributes) {
    const WChar* value = attributeValueAt(doc, node, a);
    if (!ok || !value) continue;
    WStringPtr name(wideFromNarrow(attributeName(a)));
    WStringPtr resolved(isAddressAttribute(a) && engine->pageUrl && *value
                            ? resolveUrl(engine->pageUrl, value) : nullptr);
    ok = name && setText(object, name.get(), resolved ? resolved.get() : value);
  }
  JSNode* style = ok ? newPlainObject() : nullptr;
  ok = style && setMember(object, kIndexNone, nameHash(u"style"), style);
  if (!ok) {
    freeNode(style);
    freeNode(object);
    return nullptr;
  }
  return object;
}

bool lengthOf(JSVirtualMachine*, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  int32_t count = 0;
  for (const JSNode* c = self->firstChild; c; c = c->next)
    if (c->index >= count) count = c->index + 1;
  return resultInt(value, count);
}

// The entry itself when it is a reference, else a reference to it.
bool entryResult(const JSNode* entry, JSNode** result) {
  if (!entry) return resultUndefined(result);
  if (entry->kind == JSK_REFERENCE) return resultReference(result, referencedNode(entry));
  return resultReference(result, entry);
}

bool item(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  int32_t index = -1;
  if (argc < 1 || !toInteger(argv[0], &index) || index < 0) return resultUndefined(result);
  return entryResult(findByIndex(self, index), result);
}

bool namedItem(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  WStringPtr wanted(argc > 0 ? toText(argv[0]) : nullptr);
  for (const JSNode* c = self->firstChild; wanted && c; c = c->next) {
    const JSNode* object = c->kind == JSK_REFERENCE ? referencedNode(c) : c;
    for (const WChar* key : {u"id", u"name"}) {
      JSNode* value = nullptr;
      const JSNode* own = object ? findByName(object, nameHash(key)) : nullptr;
      WStringPtr text(own ? toText(own) : nullptr);
      if (!own && object && getProperty(vm, const_cast<JSNode*>(object), nameHash(key), &value))
        text.reset(toText(value));
      freeNode(value);
      if (text && wcompare(text.get(), wanted.get()) == 0) return entryResult(c, result);
    }
  }
  return resultUndefined(result);
}

JSMember kMembers[] = {
    jsMethod(u"item", item),
    jsMethod(u"namedItem", namedItem),
    jsProperty(u"length", lengthOf),
};

class JSCollection : public JSObject {
 public:
  JSCollection() : JSObject(kMembers, sizeof kMembers / sizeof kMembers[0], u"Collection") {}
};

}  // namespace

uint16_t registerCollectionClass() {
  static JSCollection cls;
  return cls.kind;
}

uint32_t collectionMemberCount() { return sizeof kMembers / sizeof kMembers[0]; }

// The plain object of a node is made once and kept on the document object under a
// name no script spells, so that every look-up gives the same object, as in browsers.
JSNode* keptPlainObject(HtmlEngine* engine, int32_t node) {
  JSNode* document = pinnedNode(engine->documentObject);
  if (!document) return nullptr;
  WChar digits[16];
  wnumberToText(digits, node, 10);
  uint32_t hash = nameHash((std::u16string(u" node ") + digits).c_str());
  if (JSNode* kept = findByName(document, hash)) return kept;
  JSNode* plain = plainNodeObject(engine, node);
  if (plain && setMember(document, kIndexNone, hash, plain)) return plain;
  freeNode(plain);
  return nullptr;
}

JSNode* newNodeObject(HtmlEngine* engine, int32_t node) {
  if (node < 0 || node >= engine->doc.nodeCount) return nullptr;
  JSNode* object = elementObject(engine, node);
  if (!object) object = keptPlainObject(engine, node);
  return object ? newReferenceTo(object) : nullptr;
}

JSNode* newCollection(HtmlEngine* engine, const std::vector<int32_t>& nodes) {
  JSNode* list = newNode(collectionClassKind(), nullptr, 0);
  for (size_t i = 0; list && i < nodes.size(); ++i) {
    JSNode* entry = newNodeObject(engine, nodes[i]);
    if (entry && setMember(list, int32_t(i), 0, entry)) continue;
    freeNode(entry);
    freeNode(list);
    return nullptr;
  }
  return list;
}
