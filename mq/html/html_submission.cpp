// Collecting a form's submission: its onsubmit, its fields, method and action.
#include "mq/html/html_submission.h"

#include <iterator>

#include "common/crc32.h"
#include "mq/core/url_resolve.h"
#include "mq/html/html_handlers.h"
#include "mq/html/html_limits.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_convert.h"

namespace {

// Button, check box, image, radio and submit: sent only when pressed or checked.
constexpr int32_t kPressedOnly = kInputButton | kInputCheckbox | kInputImage | kInputRadio |
                                 kInputSubmit;

bool readsTrue(const WChar* text) {
  if (!text) return false;
  int value = 0;
  if (parseIntOrBool(text, &value)) return value != 0;
  return wcompareNI(text, u"true", 4) == 0;
}

std::u16string property(HtmlEngine* e, int32_t node, const WChar* name) {
  WStringPtr v(elementProperty(e, node, name));
  return v ? std::u16string(v.get()) : std::u16string();
}

// A form's action or method as scripts left it. A control named "action" or "method"
// hides that member from scripts; the form then goes by its attribute, as in browsers.
std::u16string formSetting(HtmlEngine* e, int32_t form, const WChar* name, HtmlAttr attr) {
  const JSNode* object = elementObject(e, form);
  const JSNode* member = object ? findByName(object, nameHash(name)) : nullptr;
  if (member && member->kind == JSK_STRING) return property(e, form, name);
  const WChar* text = attributeValueAt(&e->doc, form, attr);
  return text ? std::u16string(text) : std::u16string();
}

// Line breaks as browsers send them: a lone CR or LF becomes CR LF.
std::u16string withCrLf(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    WChar c = text[i];
    if (c != u'\r' && c != u'\n') { out += c; continue; }
    out += u"\r\n";
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
  }
  return out;
}

// The fields a node contributes; false when the form holds too many.
bool addFields(HtmlEngine* e, int32_t node, FormSubmission* s) {
  const HtmlDocument* d = &e->doc;
  int8_t tag = d->nodes[node].tag;
  if (!isFormControlTag(tag) || elementDisabled(e, node)) return true;
  const WChar* name = attributeValueAt(d, node, kAttrName);
  if (!name || !*name) return true;
  int32_t type = 0;
  if (tag == kTagInput || tag == kTagButton) inputType(d, node, &type);
  // A reset button only clears the form in a browser; it is never sent.
  if (type & kInputReset) return true;
  if ((type & kPressedOnly) && !readsTrue(property(e, node, u"checked").c_str())) return true;
  if (s->fields.size() + 2 > kMaxFormFields) return false;
  std::u16string n = withCrLf(name);
  if (type & kInputImage) {
    s->fields.push_back({n + u".x", u"1"});
    s->fields.push_back({n + u".y", u"1"});
    return true;
  }
  std::u16string value = withCrLf(property(e, node, u"value"));
  if ((type & kInputCheckbox) && value.empty() && !attributeValueAt(d, node, kAttrValue))
    value = u"on";
  if (type & kInputPassword) s->secretFields.push_back(n);
  s->fields.push_back({n, value});
  return true;
}

// A handler that calls submit() itself must not make the form go twice.
bool runOnSubmit(HtmlEngine* e, int32_t form) {
  clearNavigation(e);
  e->navigation = kNavNone;
  if (runNodeHandler(e, form, kAttrOnsubmit) == HandlerOutcome::kCancelled) return false;
  if (e->navigation == kNavSubmit && e->formToSubmit == form) e->navigation = kNavNone;
  return true;
}

// Where a form goes: its action (as scripts may have changed it) resolved against the
// page's base address, or, without one, the page's own URL; never with a fragment, which
// is not sent and must not swallow the fields of a GET form.
std::u16string formTarget(HtmlEngine* e, int32_t form) {
  std::u16string action = formSetting(e, form, u"action", kAttrAction);
  std::u16string target;
  if (!action.empty()) {
    WStringPtr resolved(resolveInDocument(&e->doc, e->pageUrl, action.c_str()));
    if (!resolved) return std::u16string();
    target = resolved.get();
  } else if (e->pageUrl) {
    target = e->pageUrl;
  }
  constexpr WChar kScriptScheme[] = u"javascript:";
  bool script = wcompareNI(target.c_str(), kScriptScheme, std::size(kScriptScheme) - 1) == 0;
  size_t hash = script ? std::u16string::npos : target.find(u'#');
  if (hash != std::u16string::npos) target.resize(hash);
  return target;
}

}  // namespace

FormSubmission prepareSubmission(HtmlEngine* e, int32_t form, bool runHandlers) {
  FormSubmission s;
  e->submitRunsHandlers = false;
  if (form < 0 || form >= e->doc.nodeCount || e->doc.nodes[form].tag != kTagForm) return s;
  if (runHandlers && !runOnSubmit(e, form)) {
    s.outcome = SubmissionOutcome::kCancelled;
    return s;
  }
  s.post = wcompareI(formSetting(e, form, u"method", kAttrMethod).c_str(), u"post") == 0;
  const WChar* encode = attributeValueAt(&e->doc, form, kAttrEncode);
  s.multipart = encode && wcompareI(encode, u"multipart/form-data") == 0;
  s.action = formTarget(e, form);
  int32_t count = 0;
  s.outcome = SubmissionOutcome::kSend;
  if (!formNodeCount(&e->doc, form, &count)) return s;
  for (int32_t i = form + 1; i <= form + count; ++i)
    if (!addFields(e, i, &s)) {
      s.outcome = SubmissionOutcome::kTooManyFields;
      return s;
    }
  return s;
}
