// What a form sends, as a browser would send it: the fields of its controls with their
// script-side values, its method and its action, after its submit handler when the
// user started the submission. mq/web encodes and fetches it; htmldump can show it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "mq/html/html_engine.h"

struct SubmittedField {
  std::u16string name, value;
};

enum class SubmissionOutcome {
  kSend,        // fields, method and action below
  kCancelled,   // the onsubmit returned false; what it asked for itself stays pending
  kNoForm,      // the node is no form
  kTooManyFields,
};

struct FormSubmission {
  SubmissionOutcome outcome = SubmissionOutcome::kNoForm;
  bool post = false;
  bool multipart = false;                 // encode="multipart/form-data"
  std::u16string action;                  // resolved; empty when it names nothing usable
  std::vector<SubmittedField> fields;          // in node order, line breaks as CR LF
  std::vector<std::u16string> secretFields;   // names of the password fields
};

// With runHandlers the form's onsubmit runs first (a user's press, the agent's own
// submission); without, it does not (a script's form.submit()).
FormSubmission prepareSubmission(HtmlEngine* engine, int32_t form, bool runHandlers);
