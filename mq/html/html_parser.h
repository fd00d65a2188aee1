// The forgiving page tokenizer. It appends nodes to a document while it runs the
// page's scripts, registers forms, form elements and options, notes a META refresh and
// cuts an embedded second-level HTML document out into a scratch file. What scripts do
// is reached through HtmlParseHost, which the HTML engine implements.
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/html/html_document.h"

class HtmlParseHost {
 public:
  virtual ~HtmlParseHost() = default;
  // Compiles and runs one script block; its failure never stops the parse.
  virtual void runScriptBlock(const WChar* text, size_t length) = 0;
  // <script src=...>: fetches, compiles and runs the script at url (raw attribute text).
  virtual void runScriptSource(const WChar* url) = 0;
  // Parses what scripts have written so far; false ends the parse.
  virtual bool flushWrites() = 0;
  // A META refresh asks to go to url.
  virtual void requestNavigation(const WChar* url) = 0;

  // Form registration: whether the document has a forms array, whether a form's
  // elements array and a select's options array are current.
  virtual bool hasFormsArray() = 0;
  virtual bool hasCurrentElements() = 0;
  virtual bool hasCurrentOptions() = 0;
  virtual void registerForm(int32_t node) = 0;
  virtual void registerElement(int32_t node) = 0;
  virtual void registerOption(int32_t node) = 0;
  virtual void endForm() = 0;    // "/form": clears elements, element, option, options
  virtual void endSelect() = 0;  // "/select": clears options and option
  // A text node inside an option: sets the current option's "text" (last one wins).
  virtual void setOptionText(int32_t textOffset) = 0;
  // The raw text between a textarea's tags (entities decoded): the control's value.
  virtual void setTextareaText(int32_t node, int32_t textOffset) = 0;
  // A body start tag's onload handler text (pool offset), the page's load handler.
  virtual void setBodyOnload(int32_t textOffset) = 0;
};

// A host for pages read without scripts or forms (tools, fixtures): nothing runs, no
// form is registered.
struct NoScriptHost : HtmlParseHost {
  void runScriptBlock(const WChar*, size_t) override {}
  void runScriptSource(const WChar*) override {}
  bool flushWrites() override { return true; }
  void requestNavigation(const WChar*) override {}
  bool hasFormsArray() override { return false; }
  bool hasCurrentElements() override { return false; }
  bool hasCurrentOptions() override { return false; }
  void registerForm(int32_t) override {}
  void registerElement(int32_t) override {}
  void registerOption(int32_t) override {}
  void endForm() override {}
  void endSelect() override {}
  void setOptionText(int32_t) override {}
  void setTextareaText(int32_t, int32_t) override {}
  void setBodyOnload(int32_t) override {}
};

// Parses the NUL-terminated text, appending to doc. Always true once parsing began.
bool parseHtmlText(HtmlDocument* doc, const WChar* text, HtmlParseHost* host);

// The write buffer that document.write fills with UTF-16 text; flushWrites parses it
// into the same document, bounded in nesting.
struct WriteBuffer {
  ScratchFile file;
  int nesting = 0;
};
bool openWriteBuffer(WriteBuffer* buffer);
void closeWriteBuffer(WriteBuffer* buffer);
bool appendWritten(WriteBuffer* buffer, const WChar* text, size_t length);
// Parses the buffered text and empties the buffer; true when empty. Nesting beyond
// kMaxWriteNesting drops the text and fails, which ends that level's parse.
bool flushWriteBuffer(WriteBuffer* buffer, HtmlDocument* doc, HtmlParseHost* host);
