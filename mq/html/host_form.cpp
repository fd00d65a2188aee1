// The Form, Input and Select classes. Input and Select share one member table; option
// objects are of class Input. Values scripts change live in ordinary properties that
// the parser creates ("value", "checked", ...); these members read the parsed tag.
#include "common/crc32.h"
#include "mq/html/host_classes.h"
#include "mq/html/host_internal.h"
#include "mq/html/html_handlers.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_run.h"

namespace {

// The types are single bits, so one AND tells whether a control can be clicked. Text, password,
// file, hidden and reset inputs are left out, and click returns false for them.
constexpr int32_t kClickableTypes =
    kInputButton | kInputCheckbox | kInputImage | kInputRadio | kInputSubmit;

// The engine and node index of an element, or false when it cannot be resolved.
bool resolveElement(JSVirtualMachine* vm, const JSNode* self, HtmlEngine** engine,
                    HostNodePayload* p) {
  *engine = handlerEngine(vm, self);
  // The engine is tested before its document is read, and the range check lets callers index
  // doc.nodes with p->node directly. The payload may be used only after true.
  return *engine && hostNodePayload(self, p) && p->node >= 0 &&
         p->node < (*engine)->doc.nodeCount;
}

// Passes the form's own node to requestSubmit, whereas a clicked button goes through
// requestUserSubmit. A form that cannot be resolved is ignored, and the script sees undefined in
// both cases.
bool submit(JSVirtualMachine* vm, JSNode* self, int, JSNode**, JSNode** result) {
  HtmlEngine* engine;
  HostNodePayload p;
  if (resolveElement(vm, self, &engine, &p)) requestSubmit(engine, p.node);
  return resultUndefined(result);
}

// The form node of an element, through its form object.
int32_t formNodeOf(const HostNodePayload& p) {
  // The owner's kind is tested before its payload is read, because a node index is meaningful here
  // only if it belongs to a form. A control without a form gives -1.
  HostNodePayload form;
  const JSNode* f = nodeFromHandle(p.ownerHandle);
  if (!f || f->kind != formClassKind() || !hostNodePayload(f, &form)) return -1;
  return form.node;
}

// The steps are ordered: check the control, set "checked", run onclick, then submit. The script
// gets true only when the click went through. If the engine already has a submit pending after
// onclick, no second one is requested.
bool click(JSVirtualMachine* vm, JSNode* self, int, JSNode**, JSNode** result) {
  HtmlEngine* engine;
  HostNodePayload p;
  int32_t type = 0;
  // A control that is unresolved, of another type or disabled is turned away before anything
  // changes, so its onclick does not run.
  if (!resolveElement(vm, self, &engine, &p) || !inputType(&engine->doc, p.node, &type) ||
      !(type & kClickableTypes) || elementDisabled(engine, p.node))
    return resultBool(result, false);
  JSNode* on = newBoolean(1);
  // Set before onclick runs, so the handler already reads "checked" as true. On success the node
  // belongs to the element; it is freed here only when setMember refused it.
  if (!on || !setMember(self, kIndexNone, nameHash(u"checked"), on)) {
    freeNode(on);
    return resultBool(result, false);
  }
  // A cancelled handler ends the click here, so a submit button's form is not submitted.
  if (runNodeHandler(engine, p.node, kAttrOnclick) == HandlerOutcome::kCancelled)
    return resultBool(result, false);
  // A pressed submit button submits as a user's press does: onsubmit runs first.
  if (type == kInputSubmit && engine->navigation != kNavSubmit)
    requestUserSubmit(engine, formNodeOf(p));
  return resultBool(result, true);
}

// "true" when the attribute reads "true" (present without value counts).
bool defaultFlag(JSVirtualMachine* vm, JSNode* self, JSNode** value, HtmlAttr attr) {
  HtmlEngine* engine;
  HostNodePayload p;
  // An unresolved element reads as undefined, which a script can tell from a plain false.
  if (!resolveElement(vm, self, &engine, &p)) return resultUndefined(value);
  const WChar* text = attributeValueAt(&engine->doc, p.node, attr);
  return resultBool(value, text && wcompare(text, u"true") == 0);
}

// A write returns true at once and stores nothing. Reads go to the parsed tag, so the "checked"
// member that click sets does not change the default.
bool defaultChecked(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  return mode != JSP_READ || defaultFlag(vm, self, value, kAttrChecked);
}

bool defaultSelected(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  return mode != JSP_READ || defaultFlag(vm, self, value, kAttrSelected);
}

// A missing attribute and an unresolved element read alike, as an empty text.
bool attributeText(JSVirtualMachine* vm, JSNode* self, JSNode** value, HtmlAttr attr) {
  HtmlEngine* engine;
  HostNodePayload p;
  if (!resolveElement(vm, self, &engine, &p)) return resultText(value, nullptr);
  return resultText(value, attributeValueAt(&engine->doc, p.node, attr));
}

// Stays at the tag's value attribute even after a script has changed the control's "value" member.
bool defaultValue(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  return mode != JSP_READ || attributeText(vm, self, value, kAttrValue);
}

bool name(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  return mode != JSP_READ || attributeText(vm, self, value, kAttrName);
}

// Only selects reach this: other controls carry their value as an ordinary member.
bool value(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** out) {
  HtmlEngine* engine;
  HostNodePayload p;
  // For anything but a resolved select, a write is accepted without effect and a read gives an
  // empty text.
  if (!resolveElement(vm, self, &engine, &p) || self->kind != selectClassKind())
    return mode != JSP_READ || resultText(out, nullptr);
  if (mode != JSP_READ) {
    // On a write *out holds the assigned value. It picks the option by its value, and the result
    // of that choice decides whether the assignment succeeds.
    WStringPtr text(toText(*out));
    return text && selectByValue(self, text.get());
  }
  WStringPtr text(selectedValue(engine, self));
  return resultText(out, text.get());
}

bool id(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  return mode != JSP_READ || attributeText(vm, self, value, kAttrId);
}

bool form(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine;
  HostNodePayload p;
  if (!resolveElement(vm, self, &engine, &p)) return resultUndefined(value);
  // The owner is looked up from its handle on each read and passed on only if it is of the form
  // kind, the same test as in formNodeOf.
  const JSNode* f = nodeFromHandle(p.ownerHandle);
  return resultReference(value, f && f->kind == formClassKind() ? f : nullptr);
}

// Expects exactly one type bit; a combination such as kClickableTypes falls to the default and
// gives an empty text.
const char* typeName(int32_t bit) {
  switch (bit) {
    case kInputButton: return "button";
    case kInputCheckbox: return "checkbox";
    case kInputFile: return "file";
    case kInputHidden: return "hidden";
    case kInputImage: return "image";
    case kInputPassword: return "password";
    case kInputRadio: return "radio";
    case kInputReset: return "reset";
    case kInputSubmit: return "submit";
    case kInputText: return "text";
    default: return "";
  }
}

bool type(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;
  HtmlEngine* engine;
  HostNodePayload p;
  if (!resolveElement(vm, self, &engine, &p)) return resultText(value, nullptr);
  // The tag decides first, because select and textarea are named by their tag and not by a type
  // attribute. Only the remaining elements are asked for their input type, and one without a type
  // reads as an empty text.
  int8_t tag = engine->doc.nodes[p.node].tag;
  if (tag == kTagSelect) return resultAscii(value, "select");
  if (tag == kTagTextarea) return resultAscii(value, "textarea");
  int32_t bit = 0;
  return resultAscii(value, inputType(&engine->doc, p.node, &bit) ? typeName(bit) : "");
}

JSMember kFormMembers[] = {
    jsMethod(u"submit", submit),
    jsMethod(u"handleEvent", hostNothing),
    jsMethod(u"reset", hostNothing),
};

// Input and Select each need a table of their own: registration writes the hashes.
#define ELEMENT_MEMBERS                              \
  {                                                  \
    jsMethod(u"click", click),                       \
    jsMethod(u"blur", hostNothing),                  \
    jsMethod(u"focus", hostNothing),                 \
    jsMethod(u"select", hostNothing),                \
    jsProperty(u"defaultChecked", defaultChecked),   \
    jsProperty(u"defaultSelected", defaultSelected), \
    jsProperty(u"defaultValue", defaultValue),       \
    jsProperty(u"form", form),                       \
    jsProperty(u"id", id),                           \
    jsProperty(u"name", name),                       \
    jsProperty(u"type", type),                       \
    jsProperty(u"value", value),                     \
  }
JSMember kInputMembers[] = ELEMENT_MEMBERS;
JSMember kSelectMembers[] = ELEMENT_MEMBERS;

// The kind of this class is what formNodeOf and the form property compare an owner against.
class JSForm : public JSObject {
 public:
  JSForm() : JSObject(kFormMembers, sizeof kFormMembers / sizeof kFormMembers[0], u"Form") {}
};

class JSInput : public JSObject {
 public:
  JSInput() : JSObject(kInputMembers, sizeof kInputMembers / sizeof kInputMembers[0], u"Input") {}
};

// It has the same members as Input but a kind of its own, by which the value property recognises a
// select.
class JSSelect : public JSObject {
 public:
  JSSelect()
      : JSObject(kSelectMembers, sizeof kSelectMembers / sizeof kSelectMembers[0], u"Select") {}
};

}  // namespace

// The class object is a local static, so it is built once and its member table stays in use until
// the program ends.
uint16_t registerFormClass() {
  static JSForm cls;
  return cls.kind;
}

uint16_t registerInputClass() {
  static JSInput cls;
  return cls.kind;
}

uint16_t registerSelectClass() {
  static JSSelect cls;
  return cls.kind;
}

uint32_t formMemberCount() { return sizeof kFormMembers / sizeof kFormMembers[0]; }
// Select has the same count, since both tables come from ELEMENT_MEMBERS: 4 methods and 8
// properties make 12.
uint32_t inputMemberCount() { return sizeof kInputMembers / sizeof kInputMembers[0]; }
