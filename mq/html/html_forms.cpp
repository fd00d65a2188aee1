// Form registration while parsing, and the script-side values of form elements.
#include <cstdio>
#include "common/crc32.h"
#include "mq/core/url_resolve.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_host.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

// Builds the script-side objects of forms, controls and options while the page is parsed, and
// afterwards reads and changes them by node index. registerForm starts a form and pins it with its
// elements array; registerElement and registerOption hang their objects below those pins, and
// endSelect and endForm clear pins so that later tags do not attach to a closed parent. The order
// matters: an element needs an open form and an option an open select. Later calls find an object
// through formObject and elementObject, which compare the node index in its payload, and then work
// on its members.
constexpr int32_t kCheckableTypes =
    kInputButton | kInputCheckbox | kInputFile | kInputImage | kInputRadio | kInputSubmit;
constexpr size_t kIndexTextUnits = 24;   // room wnumberToText needs

// Null is stored as an empty text, so a missing attribute and an empty one look alike in the
// object; selectValue goes back to the node to tell them apart. A string that could not be stored
// is freed here.
bool setString(JSNode* object, const WChar* name, const WChar* text, uint16_t flags = 0) {
  JSNode* value = newString(text ? text : u"");
  if (!value) return false;
  value->flags = flags;
  if (setMember(object, kIndexNone, nameHash(name), value)) return true;
  freeNode(value);
  return false;
}

// Takes value over whatever happens: the object holds it on success, otherwise it is freed. A
// failed allocation may be passed straight in, since null gives false.
bool setValue(JSNode* object, const WChar* name, JSNode* value) {
  if (value && setMember(object, kIndexNone, nameHash(name), value)) return true;
  freeNode(value);
  return false;
}

// The index after the highest one in the array (0 when it has none).
int32_t nextIndex(const JSNode* array) {
  // Gaps are not filled again: indexes 0, 1 and 4 give 5. Named entries carry kIndexNone and do
  // not move the count.
  int32_t next = 0;
  for (const JSNode* c = array->firstChild; c; c = c->next)
    if (c->index >= next) next = c->index + 1;
  return next;
}

// Stores object at the next index of array and, under its name, a reference to it
// unless another entry already has the name: a radio group shares one name, and each
// button must stay. Named entries apart from the indexed ones keep the length right.
bool addToArray(JSNode* array, const WChar* name, JSNode* object) {
  // Hash 0 stands for no name. The object belongs to the array from here on, or is freed on
  // failure, so a caller must not free it after a false return.
  uint32_t hash = name && *name ? nameHash(name) : 0;
  if (!setMember(array, nextIndex(array), 0, object)) {
    freeNode(object);
    return false;
  }
  // With two radio buttons named size, both get an index, but the name leads to the first. Failing
  // to add the reference is no error, because the object can still be reached by its index.
  if (hash && !findByName(array, hash)) {
    JSNode* ref = newReferenceTo(object);
    if (ref && !setMember(array, kIndexNone, hash, ref)) freeNode(ref);
  }
  return true;
}

// A named property of owner referring to target. An existing entry is kept unless
// it is a plain text (an attribute copy such as a form's "action").
void addNamedReference(JSNode* owner, const WChar* name, const JSNode* target) {
  if (!name || !*name) return;
  uint32_t hash = nameHash(name);
  // A control named action may take the place of the text registerForm stored, but one named
  // elements is turned away; replacing that array would cut the form off from its controls.
  const JSNode* existing = findByName(owner, hash);
  if (existing && existing->kind != JSK_STRING) return;
  JSNode* ref = newReferenceTo(target);
  if (ref && !setMember(owner, kIndexNone, hash, ref)) freeNode(ref);
}

// The -1 for an object without a node payload cannot match a real node index.
int32_t payloadNode(const JSNode* object) {
  HostNodePayload p;
  return hostNodePayload(object, &p) ? p.node : -1;
}

JSNode* childWithNode(const JSNode* array, int32_t node) {
  for (JSNode* c = array ? array->firstChild : nullptr; c; c = c->next)
    if (payloadNode(c) == node) return c;
  return nullptr;
}

// Controls sit directly in the form's elements array, options one level deeper in the options
// array of a select. The kind test skips the named references in elements, so the search enters
// the select objects themselves.
JSNode* elementInForm(const JSNode* form, int32_t node, bool option) {
  const JSNode* elements = form ? findByName(form, nameHash(u"elements")) : nullptr;
  if (!option) return childWithNode(elements, node);
  for (JSNode* e = elements ? elements->firstChild : nullptr; e; e = e->next)
    if (e->kind == selectClassKind())
      if (JSNode* o = childWithNode(findByName(e, nameHash(u"options")), node)) return o;
  return nullptr;
}

// The text of a value, following a reference.
WChar* valueText(const JSNode* value) {
  // The result is a new text the caller frees, or null when the value is missing or the reference
  // leads nowhere.
  if (value && value->kind == JSK_REFERENCE) value = referencedNode(value);
  return value ? toText(value) : nullptr;
}

// An option's value, or its text when it has no value attribute: value="" submits the
// empty value, as in a browser.
WChar* selectValue(const HtmlDocument* doc, const JSNode* select) {
  int32_t index = -1;
  const JSNode* selected = findByName(select, nameHash(u"selectedIndex"));
  // No usable selectedIndex, or the -1 of a select with nothing chosen, gives null and not an
  // empty text.
  if (!selected || !toInteger(selected, &index) || index < 0) return nullptr;
  const JSNode* option = findByIndex(findByName(select, nameHash(u"options")), index);
  if (!option) return nullptr;
  WChar* value = valueText(findByName(option, nameHash(u"value")));
  if (value && *value) return value;
  int32_t node = payloadNode(option);
  // registerOption stores an empty value both for value="" and for no attribute, so the node
  // decides. The first returns the empty text; the second falls through to the option's text, as
  // in an option that just reads Red.
  if (value && node >= 0 && node < doc->nodeCount && findAttribute(doc, node, kAttrValue))
    return value;
  std::free(value);
  return valueText(findByName(option, nameHash(u"text")));
}

}  // namespace

bool HtmlEngine::hasFormsArray() { return pinnedNode(formsArray) != nullptr; }
bool HtmlEngine::hasCurrentElements() { return pinnedNode(currentElements) != nullptr; }
bool HtmlEngine::hasCurrentOptions() { return pinnedNode(currentOptions) != nullptr; }

void HtmlEngine::registerForm(int32_t node) {
  JSNode* forms = pinnedNode(formsArray);
  JSNode* document = pinnedNode(documentObject);
  JSNode* form = forms ? newHostNodeObject(formClassKind(), node, globalObject->handle) : nullptr;
  if (!form) return;
  const WChar* name = attributeValueAt(&doc, node, kAttrName);
  const WChar* method = attributeValueAt(&doc, node, kAttrMethod);
  // As browsers read it: "post" or "get", whatever the case of the attribute.
  bool post = method && wcompareI(method, u"post") == 0;
  // setValue takes the array over, or frees it.
  JSNode* elements = newHostArray();
  // As browsers read it: the action resolved against the page's base address, the page
  // itself (without its fragment) when there is none.
  const WChar* actionText = attributeValueAt(&doc, node, kAttrAction);
  // Resolving needs both an action and a page URL. If either is missing or resolving fails, action
  // stays null and the choice below falls back.
  WStringPtr action(actionText && *actionText && pageUrl
                        ? resolveInDocument(&doc, pageUrl, actionText) : nullptr);
  std::u16string page = pageUrl ? std::u16string(pageUrl) : std::u16string();
  if (page.find(u'#') != std::u16string::npos) page.resize(page.find(u'#'));
  // In order of preference: the resolved address, the action as written, the page itself. A page
  // ending in list.htm#top gives an address ending in list.htm.
  const WChar* shownAction = action ? action.get() : actionText && *actionText ? actionText
                                                                               : page.c_str();
  // The elements array goes in first, so from then on it belongs to the form and freeing the form
  // after a later failure covers it. A missing or unknown method is stored as get.
  bool ok = setValue(form, u"elements", elements) &&
            setString(form, u"action", shownAction) &&
            setString(form, u"method", post ? u"post" : u"get") &&
            setString(form, u"id", attributeValueAt(&doc, node, kAttrId)) &&
            setString(form, u"name", name, JSF_FIXED) && setString(form, u"target", nullptr);
  if (!ok) {
    freeNode(form);
    return;
  }
  // On failure addToArray has already freed the form, so there is nothing to release and the pins
  // must not be set to it.
  if (!addToArray(forms, name, form)) return;
  if (document) addNamedReference(document, name, form);
  currentForm = pinNode(form);
  currentElements = pinNode(elements);
  // Drops what an earlier form without an end tag may have left, so its select or option does not
  // receive content of this one.
  currentElement = currentOption = currentOptions = JSPin{};
}

void HtmlEngine::registerElement(int32_t node) {
  JSNode* form = pinnedNode(currentForm);
  JSNode* elements = pinnedNode(currentElements);
  // Outside an open form a control gets no script object, and elementObject later finds none for
  // its node.
  if (!form || !elements) return;
  bool select = doc.nodes[node].tag == kTagSelect;
  JSNode* element =
      newHostNodeObject(select ? selectClassKind() : inputClassKind(), node, form->handle);
  if (!element) return;
  element->flags = JSF_FIXED;
  // A select's value is its chosen option's, which the Select class reads.
  bool ok = (select || setString(element, u"value", attributeValueAt(&doc, node, kAttrValue))) &&
            setValue(element, u"disabled", newBoolean(findAttribute(&doc, node, kAttrDisabled) ? 1 : 0));
  int32_t type = 0;
  // The input types are bits, so one mask test covers them. Other controls get no checked member
  // of their own.
  if (ok && inputType(&doc, node, &type) && (type & kCheckableTypes)) {
    const WChar* checked = attributeValueAt(&doc, node, kAttrChecked);
    ok = setValue(element, u"checked", newBoolean(checked && wcompare(checked, u"true") == 0));
  }
  JSNode* options = nullptr;
  if (ok && select) {
    // The -1 means nothing chosen yet; registerOption and endSelect test for exactly this value
    // before they choose an option.
    options = newHostArray();
    ok = setValue(element, u"options", options) &&
         setValue(element, u"selectedIndex", newInteger(-1));
  }
  const WChar* name = attributeValueAt(&doc, node, kAttrName);
  if (!ok || !addToArray(elements, name, element)) {
    // The element is freed here just when building it failed. If addToArray failed, it has done so
    // already, and a second free would hit a dead node.
    if (!ok) freeNode(element);
    return;
  }
  addNamedReference(form, name, element);
  // An ordinary member as well as the class's: handler paths such as this.form.user
  // are walked through ordinary members.
  if (JSNode* ref = newReferenceTo(form))
    if (!setMember(element, kIndexNone, nameHash(u"form"), ref)) freeNode(ref);
  currentElement = pinNode(element);
  // Text that follows must not land in an option of an earlier select.
  currentOption = JSPin{};
  if (select) currentOptions = pinNode(options);
}

void HtmlEngine::registerOption(int32_t node) {
  JSNode* options = pinnedNode(currentOptions);
  JSNode* form = pinnedNode(currentForm);
  if (!options) return;
  JSNode* option = newHostNodeObject(inputClassKind(), node, form ? form->handle : 0);
  if (!option) return;
  option->flags = JSF_FIXED;
  // The presence of the attribute counts, not its value.
  bool selected = findAttribute(&doc, node, kAttrSelected) != nullptr;
  // Taken before the option is added, when it equals the index addToArray is about to assign;
  // afterwards it would be one too high for selectedIndex.
  int32_t index = nextIndex(options);
  if (!setString(option, u"value", attributeValueAt(&doc, node, kAttrValue)) ||
      !setValue(option, u"selected", newBoolean(selected))) {
    freeNode(option);
    return;
  }
  if (!addToArray(options, nullptr, option)) return;
  currentOption = pinNode(option);
  JSNode* select = pinnedNode(currentElement);
  const JSNode* selectedIndex = select ? findByName(select, nameHash(u"selectedIndex")) : nullptr;
  int32_t current = 0;
  // The first marked option sets the index. Later ones find it no longer -1 and leave it as it is.
  if (selected && selectedIndex && toInteger(selectedIndex, &current) && current == -1)
    setValue(select, u"selectedIndex", newInteger(index));
}

void HtmlEngine::endForm() {
  // currentForm keeps its pin, but registerElement also needs currentElements, so clearing that is
  // enough to stop further controls from joining the form.
  currentElements = currentElement = currentOption = currentOptions = JSPin{};
}

// A single-choice list with no option marked chooses its first one, as browsers do.
void HtmlEngine::endSelect() {
  JSNode* select = pinnedNode(currentElement);
  JSNode* options = pinnedNode(currentOptions);
  const JSNode* index = select ? findByName(select, nameHash(u"selectedIndex")) : nullptr;
  int32_t current = 0;
  bool multiple = select && findAttribute(&doc, payloadNode(select), kAttrMultiple);
  JSNode* first = options ? findByIndex(options, 0) : nullptr;
  // Both members are set together so that selectedIndex and the option's own selected agree. A
  // multiple list keeps -1, and a list without options has no first entry to choose.
  if (!multiple && index && toInteger(index, &current) && current == -1 && first) {
    setValue(select, u"selectedIndex", newInteger(0));
    setValue(first, u"selected", newBoolean(1));
  }
  currentOption = currentOptions = JSPin{};
}

void HtmlEngine::setOptionText(int32_t textOffset) {
  JSNode* option = pinnedNode(currentOption);
  if (option) setString(option, u"text", poolText(&doc, textOffset));
}

void HtmlEngine::setTextareaText(int32_t node, int32_t textOffset) {
  // Looked up by node and not through currentElement, so it does not depend on which control was
  // registered last. Offset -1 stores an empty text.
  if (JSNode* element = elementObject(this, node))
    setString(element, u"value", poolText(&doc, textOffset));
}

JSNode* formObject(HtmlEngine* engine, int32_t formNode) {
  JSNode* forms = pinnedNode(engine->formsArray);
  // The forms array also holds references under the forms' names; the kind test passes over them
  // and returns the form object itself.
  for (JSNode* c = forms ? forms->firstChild : nullptr; c; c = c->next)
    if (c->kind == formClassKind() && payloadNode(c) == formNode) return c;
  return nullptr;
}

JSNode* elementObject(HtmlEngine* engine, int32_t node) {
  const HtmlDocument* d = &engine->doc;
  if (node < 0 || node >= d->nodeCount) return nullptr;
  int8_t tag = d->nodes[node].tag;
  if (tag == kTagForm) return formObject(engine, node);
  bool option = tag == kTagOption;
  if (!option && !isFormControlTag(tag)) return nullptr;
  // For controls and options data is the index of the form node. A negative one leads to the
  // search through the registered forms below.
  int32_t form = d->nodes[node].data;
  if (form >= 0) return elementInForm(formObject(engine, form), node, option);
  // Written by a script into a form opened elsewhere: the node does not name its form.
  JSNode* forms = pinnedNode(engine->formsArray);
  for (JSNode* f = forms ? forms->firstChild : nullptr; f; f = f->next)
    if (JSNode* e = elementInForm(f, node, option)) return e;
  return nullptr;
}

WChar* selectedValue(HtmlEngine* engine, const JSNode* select) {
  return selectValue(&engine->doc, select);
}

bool selectByValue(JSNode* select, const WChar* value) {
  JSNode* options = findByName(select, nameHash(u"options"));
  for (const JSNode* o = options ? options->firstChild : nullptr; o; o = o->next) {
    // Entries below 0 are not numbered options, and their index could not serve as selectedIndex.
    if (o->index < 0) continue;
    WStringPtr v(valueText(findByName(o, nameHash(u"value"))));
    if (v && wcompare(v.get(), value) == 0) return setValue(select, u"selectedIndex", newInteger(o->index));
  }
  // True means that the index was stored, not that an option matched: an unknown value clears the
  // choice and still returns true.
  return setValue(select, u"selectedIndex", newInteger(-1));
}

WChar* elementProperty(HtmlEngine* engine, int32_t node, const WChar* name) {
  JSNode* object = elementObject(engine, node);
  if (!object || !name) return nullptr;
  // Must come before the member lookup, because registerElement stores no value on a select; it is
  // worked out from the chosen option at each call.
  if (object->kind == selectClassKind() && wcompare(name, u"value") == 0)
    return selectValue(&engine->doc, object);
  uint32_t hash = nameHash(name);
  // Members stored on the object come first; getProperty is asked for the rest. What it returns
  // belongs to this function and is freed once its text has been taken.
  if (const JSNode* value = findByName(object, hash)) return valueText(value);
  JSNode* read = nullptr;
  if (!getProperty(engine, object, hash, &read)) return nullptr;
  WChar* text = valueText(read);
  freeNode(read);
  return text;
}

WChar* elementProperty(HtmlEngine* engine, int32_t node, HtmlAttr name) {
  // The bound keeps an attribute number outside the table from reaching attributeName.
  const char* narrow = name < kAttrCount ? attributeName(name) : nullptr;
  WStringPtr wide(narrow ? wideFromNarrow(narrow) : nullptr);
  return wide ? elementProperty(engine, node, wide.get()) : nullptr;
}

bool setElementProperty(HtmlEngine* engine, int32_t node, const WChar* name, const WChar* text,
                        size_t length) {
  JSNode* object = elementObject(engine, node);
  // Null text is refused, while an empty one is a valid value to store.
  if (!object || !name || !text) return false;
  JSNode* value = newString(text, length);
  return setValue(object, name, value);
}

bool setElementProperty(HtmlEngine* engine, int32_t node, const WChar* name, const WChar* text) {
  return text && setElementProperty(engine, node, name, text, wlen(text));
}

bool setElementProperty(HtmlEngine* engine, int32_t node, HtmlAttr name, const WChar* text) {
  const char* narrow = name < kAttrCount ? attributeName(name) : nullptr;
  WStringPtr wide(narrow ? wideFromNarrow(narrow) : nullptr);
  return wide && setElementProperty(engine, node, wide.get(), text);
}

bool setElementValue(HtmlEngine* engine, int32_t node, const WChar* text) {
  return setElementProperty(engine, node, u"value", text);
}

bool setChecked(HtmlEngine* engine, int32_t node, bool on) {
  return setElementProperty(engine, node, u"checked", on ? u"true" : u"false");
}

bool selectOptionByText(HtmlEngine* engine, const Regex* pattern, int32_t selectNode) {
  const HtmlDocument* d = &engine->doc;
  if (!pattern || selectNode < 0 || selectNode >= d->nodeCount ||
      d->nodes[selectNode].tag != kTagSelect)
    return false;
  // Counts option tags from the select on, so the first is 0 and a match in the third stores 2.
  int32_t number = -1;
  bool inOption = false;
  for (int32_t i = selectNode + 1; i < d->nodeCount; ++i) {
    int8_t tag = d->nodes[i].tag;
    // Another select also ends the search, so a list without an end tag does not run into the
    // options of the next one.
    if (tag == kTagSelect || tag == kTagEndSelect) break;
    if (tag == kTagOption) { ++number; inOption = true; continue; }
    // Text between options is skipped. An option without an end tag stays open until the next one
    // starts, which then takes over the count.
    if (tag == kTagEndOption) { inOption = false; continue; }
    if (tag != kTagString || !inOption) continue;
    int32_t percent;
    int begin;
    if (!matchPercentage(pattern, poolText(d, d->nodes[i].data), &percent, &begin)) continue;
    WChar index[kIndexTextUnits];
    wnumberToText(index, number, 10);
    JSNode* select = elementObject(engine, selectNode);
    // The first match decides, even when storing fails. The index goes in as text, which
    // selectValue reads back with toInteger.
    return select && setString(select, u"selectedIndex", index);
  }
  return false;
}

bool selectOptionByText(HtmlEngine* engine, const Regex* pattern, const HitList* hits) {
  // Uses the first hit alone; if that node is not a select, the call returns false without trying
  // the others.
  return hits && hits->count() > 0 && selectOptionByText(engine, pattern, (*hits)[0].node);
}

bool elementDisabled(HtmlEngine* engine, int32_t node) {
  JSNode* object = elementObject(engine, node);
  const JSNode* flag = object ? findByName(object, nameHash(u"disabled")) : nullptr;
  // Without a script object or a disabled member the attribute decides. The range test is needed
  // because node may be the very index elementObject turned down.
  if (!flag) return node >= 0 && node < engine->doc.nodeCount && isDisabled(&engine->doc, node);
  if (flag->kind == JSK_REFERENCE) flag = referencedNode(flag);
  // A script may have stored something other than a boolean, so the value is judged by its truth;
  // a reference that leads nowhere counts as not disabled.
  return flag && truthValue(flag);
}
