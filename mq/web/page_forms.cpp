// Submitting forms and filling in the login form.
#include "mq/web/page_forms.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "mq/html/html_engine.h"
#include "mq/html/html_submission.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_run.h"
#include "mq/text/regex.h"
#include "mq/text/text_encode.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_navigation.h"
#include "mq/web/page_script.h"

namespace {

constexpr int32_t kLoginBoxes = kInputPassword | kInputText;

// name=value pairs joined by "&", converted to the page's charset and URL-encoded.
bool encodeFields(CharsetCache* converter, HtmlEngine* e, const std::vector<SubmittedField>& fields,
                  ScratchFile* out) {
  const char* charset = e->charset ? e->charset : "";
  // Fields a="1" and b="" give "a=1&b=": an empty value keeps its name and "=", and the separator
  // goes before every field but the first.
  for (size_t i = 0; i < fields.size(); ++i) {
    const SubmittedField& f = fields[i];
    if ((i && !out->writeText("&")) ||
        !urlEncodeText(converter, charset, out->file, f.name.c_str(), f.name.size()) ||
        !out->writeText("="))
      return false;
    if (!f.value.empty() &&
        !urlEncodeText(converter, charset, out->file, f.value.c_str(), f.value.size()))
      return false;
  }
  return true;
}

bool sendGet(Browser& b, HtmlEngine* e, const WChar* action, ScratchFile* data,
             const std::vector<std::u16string>& secrets, FileID* result) {
  // The encoded fields become part of the URL, so the scratch file is read back and deleted before
  // the fetch. With the field a=1, the action "/s" becomes "/s?a=1", "/s?x=2" becomes
  // "/s?x=2&a=1", and "/s?" just gets the fields appended.
  size_t length = 0;
  NarrowPtr bytes(data->readBack(&length));
  data->closeAndDelete();
  // A form without fields still goes, with an empty query.
  if (!bytes && length) return false;
  std::u16string url(action);
  // Fields join an action that already has a query with "&".
  if (url.find(u'?') == std::u16string::npos) url += u'?';
  else if (url.back() != u'?' && url.back() != u'&') url += u'&';
  // Widening byte by byte is enough because the text is already URL-encoded.
  for (size_t i = 0; i < length; ++i) url += WChar(static_cast<unsigned char>(bytes.get()[i]));
  PageRequest r;
  r.url = url.c_str();
  r.referrer = e->pageUrl;
  r.secretFields = &secrets;
  return fetchPage(b, r, result);
}

bool sendPost(Browser& b, HtmlEngine* e, const WChar* action, ScratchFile* data,
              FileID* result) {
  // Closed before the fetch, so that buffered bytes are in the file when the tool reads it by
  // path.
  data->close();
  ScratchFile header;
  bool ok = header.create() &&
            header.writeText("Content-Type: application/x-www-form-urlencoded\r\n");
  header.close();
  PageRequest r;
  r.method = "POST";
  r.url = action;
  r.referrer = e->pageUrl;
  r.header = header.id;
  r.data = data->id;
  ok = ok && fetchPage(b, r, result);
  // Both files are deleted whether or not the fetch succeeded; the header has no ID if its
  // creation failed.
  if (header.id) deleteScratchFile(header.id);
  deleteScratchFile(data->id);
  return ok;
}

}  // namespace

namespace {

// Why a form was not sent goes into the log: otherwise a login or a deletion that sends
// nothing leaves no trace at all.
bool refuseForm(Browser& b, const WChar* reason) {
  logLine(b.log().path, LogLevel::kError, u"A form could not be sent: %s.", {reason});
  return false;
}

}  // namespace

// Gathers the fields, encodes them into a scratch file and hands that to sendGet or sendPost,
// which then delete it; the refusals before that point must delete it themselves. The answer is
// only fetched, not loaded into the engine.
bool submitForm(Browser& b, HtmlEngine* e, int32_t form, FileID* result, bool runHandlers) {
  *result = kNoFile;
  if (!b.converter()) return refuseForm(b, u"no character set converter");
  FormSubmission s = prepareSubmission(e, form, runHandlers);
  switch (s.outcome) {
    case SubmissionOutcome::kNoForm: return refuseForm(b, u"no such form on the page");
    case SubmissionOutcome::kTooManyFields: return refuseForm(b, u"it holds too many fields");
    case SubmissionOutcome::kCancelled:
      // A handler that cancels the form but asks for a navigation has done its work by other
      // means, so only a cancellation that leads nowhere is logged.
      if (e->navigation == kNavNone)
        b.log().info(u"A form was not sent: its submit handler refused it and went nowhere.");
      return false;
    case SubmissionOutcome::kSend: break;
  }
  if (s.multipart) return refuseForm(b, u"multipart/form-data is not supported");
  ScratchFile data;
  if (!data.create() || !encodeFields(b.converter(), e, s.fields, &data)) {
    data.closeAndDelete();
    return refuseForm(b, u"its fields could not be encoded");
  }
  if (s.action.empty()) {
    data.closeAndDelete();
    return refuseForm(b, u"its action names no usable address");
  }
  // Only a GET needs the secret field names, since there the values end up in the URL; a POST
  // carries them in its body.
  if (!s.post) return sendGet(b, e, s.action.c_str(), &data, s.secretFields, result);
  return sendPost(b, e, s.action.c_str(), &data, result);
}

namespace {

// The domain as a pattern that matches it literally.
Regex* domainPattern(const WChar* domain) {
  std::u16string p;
  for (const WChar* c = domain; *c; ++c) {
    // "example.com" becomes "example\.com"; unescaped, the dot would match any character, as in
    // "exampleXcom".
    if (wfindUnit(u".\\[]()|*+?{}^$", *c)) p += u'\\';
    p += *c;
  }
  return compileRegex(p.c_str());
}

bool isNamedInputOf(const HtmlDocument* d, int32_t node, int32_t bit, int32_t form) {
  // For an input node, data holds the node of its form. An input without a name is rejected, since
  // a form does not submit it.
  int32_t type = 0;
  return inputType(d, node, &type) && type == bit && d->nodes[node].data == form &&
         attributeValueAt(d, node, kAttrName);
}

bool selectDomainOption(const SiteLogin& login, HtmlEngine* e, int32_t form) {
  Regex* pattern = domainPattern(login.domain);
  if (!pattern) return false;
  // A form without a matching domain option is no error: false is returned only when the pattern
  // cannot be compiled.
  OwnedHits hits(findFormOptions(&e->doc, pattern, form));
  if (hits.list) selectOptionByText(e, pattern, hits.list);
  freeRegex(pattern);
  return true;
}

// -1 marks a box that has not been found; node indexes start at 0.
struct LoginBoxes {
  int32_t form = -1, password = -1, user = -1, extra = -1;
};

}  // namespace

// Looks for a form through its password box, then takes the first two named text boxes of the same
// form as user and extra box. The first form with both a password and a user box wins. Values are
// set only after the search, and *formOut is written only when all of them were accepted.
bool fillLoginForm(Browser& b, HtmlEngine* e, int32_t* formOut) {
  const SiteLogin& login = b.login();
  const HtmlDocument* d = &e->doc;
  OwnedHits inputs(findInputs(d, 0, d->nodeCount - 1, kLoginBoxes));
  if (!inputs.list) return false;
  LoginBoxes found;
  bool anyPassword = false;
  // The search goes on past a form that has a password box but no text box.
  for (int32_t i = 0; i < inputs.list->count() && found.user < 0; ++i) {
    int32_t box = (*inputs.list)[i].node;
    int32_t form = d->nodes[box].data;
    if (form < 0 || !isNamedInputOf(d, box, kInputPassword, form)) continue;
    anyPassword = true;
    LoginBoxes here{form, box, -1, -1};
    for (int32_t k = 0; k < inputs.list->count(); ++k) {
      int32_t other = (*inputs.list)[k].node;
      if (other == box || !isNamedInputOf(d, other, kInputText, form)) continue;
      if (here.user < 0) here.user = other;
      else if (here.extra < 0) here.extra = other;
    }
    // Runs for each form with a password box that is tried, even one that is then passed over for
    // lack of a user box.
    if (!selectDomainOption(login, e, form)) { b.log().report(MessageKey::kMemoryErr); return false; }
    if (here.user >= 0) found = here;
  }
  if (found.user < 0) {
    b.log().report(MessageKey::kUseridboxNotFound);
    // Both messages appear when the page has no usable password box; the first alone means one was
    // found, but no text box beside it.
    if (!anyPassword) b.log().report(MessageKey::kPassboxNotFound);
    return false;
  }
  std::u16string user = login.addressAsUser ? std::u16string(login.userName) : login.accountName();
  // A second text box is taken to ask for the mail domain, so it gets login.domain; without one
  // the step is skipped.
  if (!setElementValue(e, found.user, user.c_str()) ||
      !setElementValue(e, found.password, login.password) ||
      (found.extra >= 0 && !setElementValue(e, found.extra, login.domain)))
    return false;
  *formOut = found.form;
  return true;
}

namespace {

// One input of several: the only one whose value matches the "LOGIN" pattern.
int32_t chooseInput(const Regex* login, const HtmlDocument* d, HitList* list) {
  if (!list) return -1;
  // A single candidate is taken without consulting the pattern, so a button with an unexpected
  // label still works. The node is read before the list is freed.
  if (list->count() == 1) {
    int32_t node = (*list)[0].node;
    freeHitList(list);
    return node;
  }
  OwnedHits matching(matchInputValues(d, login, list));
  // No match and several matches both give -1: an ambiguous choice is not guessed at.
  return matching.list && matching.list->count() == 1 ? (*matching.list)[0].node : -1;
}

}  // namespace

// Submit inputs are tried first, then plain buttons, then images. Two submit inputs of which only
// one matches the pattern settle it at once; if both match, the search moves on to the buttons.
bool findLoginButton(const SiteLogin& login, HtmlEngine* e, int32_t form, int32_t* button) {
  const HtmlDocument* d = &e->doc;
  for (int32_t mask : {int32_t(kInputSubmit), int32_t(kInputButton)}) {
    int32_t node = chooseInput(login.pattern(kSlotLogin), d, findFormInputs(d, form, mask));
    if (node >= 0) { *button = node; return true; }
  }
  OwnedHits images(findFormInputs(d, form, kInputImage));
  // Image inputs are not matched against the pattern; the first one in the form is taken.
  if (!images.list || images.list->count() == 0) return false;
  *button = (*images.list)[0].node;
  return true;
}
