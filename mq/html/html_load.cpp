// Loading a page into an engine: reset, the page objects, reading the text and parsing.
#include "mq/html/html_load.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include "common/crc32.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_handlers.h"
#include "mq/html/html_host.h"
#include "pgf/fetch_result.h"

namespace {

// Little-endian 16-bit units of bytes, NUL-terminated; null when memory runs out.
WChar* unitsOf(const char* bytes, size_t length) {
  // An odd last byte is dropped: 5 bytes give 2 units. The extra unit in the allocation holds the
  // terminator, so zero bytes still give a valid empty text.
  size_t units = length / 2;
  WChar* text = static_cast<WChar*>(std::malloc((units + 1) * sizeof(WChar)));
  if (!text) return nullptr;
  // Without the unsigned casts a low byte such as 0xE9 could be sign-extended, and the OR would
  // then fill the high byte with ones (0xFFE9 instead of 0x00E9).
  for (size_t i = 0; i < units; ++i)
    text[i] = WChar(static_cast<unsigned char>(bytes[2 * i]) |
                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  text[units] = 0;
  return text;
}

// Stores object as a fixed member of parent; frees it and gives null when refused.
JSNode* attachFixed(JSNode* parent, const WChar* name, JSNode* object) {
  // Null passes straight through, so callers can hand over a fresh allocation unchecked. The
  // caller must not use its own pointer afterwards, since a refused object is freed here.
  if (!object) return nullptr;
  object->flags |= JSF_FIXED;
  if (!setMember(parent, kIndexNone, nameHash(name), object)) {
    freeNode(object);
    return nullptr;
  }
  return object;
}

void installPageObjects(HtmlEngine* e) {
  JSNode* global = e->globalObject;
  if (!global) return;
  JSNode* navigator = attachFixed(global, u"navigator", newNode(navigatorClassKind(), nullptr, 0));
  JSNode* window =
      attachFixed(global, u"window", newHostGlobalObject(windowClassKind(), global->handle));
  JSNode* document =
      attachFixed(global, u"document", newHostGlobalObject(documentClassKind(), global->handle));
  JSNode* screen = attachFixed(global, u"screen", newNode(screenClassKind(), nullptr, 0));
  // The array hangs on the document object, so it is made only when that one was attached.
  // formsPath later reaches it through the formsArray pin.
  JSNode* forms = document ? attachFixed(document, u"forms", newHostArray()) : nullptr;
  e->navigatorObject = pinNode(navigator);
  if (window) window->flags |= JSF_GLOBAL_VIEW;
  e->windowObject = pinNode(window);
  e->documentObject = pinNode(document);
  e->screenObject = pinNode(screen);
  e->formsArray = pinNode(forms);
  e->addExtraScope(navigator);
  e->addExtraScope(window);
  e->addExtraScope(document);
}

// Everything needed is read before the file is closed. A missing URL or body fails the load, while
// a missing charset leaves the engine's charset null after a reset.
bool parseResultFile(HtmlEngine* e, const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  NarrowPtr url(resultFinalUrl(f));
  size_t length = 0;
  NarrowPtr body(resultBody(f, &length));
  NarrowPtr charset(resultCharset(f));
  std::fclose(f);
  if (!url || !body) return false;
  WStringPtr text(unitsOf(body.get(), length));
  if (!text || !setPageUrl(e, url.get())) return false;
  if (charset) {
    for (char* p = charset.get(); *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
    // The engine owns the charset from here on, and clearDocument releases it with std::free.
    std::free(e->charset);
    e->charset = charset.release();
  }
  return parseHtmlText(&e->doc, text.get(), e);
}

bool parseWrittenFile(HtmlEngine* e, const char* path) {
  size_t length = 0;
  NarrowPtr bytes(readWholeFile(path, &length));
  // Fewer than two bytes do not make one 16-bit unit, so such a file counts as a failure.
  if (!bytes || length < 2) return false;
  WStringPtr text(unitsOf(bytes.get(), length));
  return text && parseHtmlText(&e->doc, text.get(), e);
}

}  // namespace

void clearDocument(HtmlEngine* e) {
  std::free(e->charset);
  e->charset = nullptr;
  for (WChar** text : {&e->pageUrl, &e->navigationUrl, &e->scriptToRun}) {
    std::free(*text);
    *text = nullptr;
  }
  resetDocumentTree(&e->doc);
  e->navigation = kNavNone;
  e->formToSubmit = -1;
  e->submitRunsHandlers = false;
  e->scriptCount = 0;
  // setBodyOnload takes any value from 0 up as already set, so the empty state must be negative.
  e->bodyOnload = -1;
  e->timers.clear();
  // Ids start at 1 because addPageTimer returns 0 for a refused timer.
  e->nextTimerId = 1;
  e->timerOrder = 0;
  e->timerClockMs = 0;
  for (JSPin* pin : {&e->documentObject, &e->windowObject, &e->navigatorObject, &e->screenObject,
                     &e->formsArray,
                     &e->currentForm, &e->currentElements, &e->currentElement,
                     &e->currentOptions, &e->currentOption})
    *pin = JSPin{};
  if (e->writeBuffer.file.file || e->writeBuffer.file.id) closeWriteBuffer(&e->writeBuffer);
  e->resetMachine();
}

// The order matters: clearing after installing would empty the pins just set.
void resetDocument(HtmlEngine* e) {
  clearDocument(e);
  installPageObjects(e);
}

bool parseText(HtmlEngine* e, const char* path, bool fromWrittenText) {
  if (!path) return false;
  return fromWrittenText ? parseWrittenFile(e, path) : parseResultFile(e, path);
}

// The reset comes before the file is opened, so a failed load leaves an empty page with fresh page
// objects, not the former page.
bool loadDocument(HtmlEngine* e, const char* path, bool fromWrittenText) {
  resetDocument(e);
  // Without a write buffer the page still loads; document.write then writes nothing.
  openWriteBuffer(&e->writeBuffer);
  bool ok = parseText(e, path, fromWrittenText);
  if (ok) runTablePass(&e->doc);
  closeWriteBuffer(&e->writeBuffer);
  // The load handler goes first, so timers it queues run in the same pass. Neither step changes
  // the result, which reports the parse alone.
  if (ok && !fromWrittenText) {
    runPageOnload(e);
    runPageTimers(e);
  }
  return ok;
}

// The id is recorded only after the load has succeeded.
bool loadResult(HtmlEngine* e, FileID resultId) {
  NarrowPtr path(scratchFileName(resultId));
  if (!path || !loadDocument(e, path.get(), false)) return false;
  e->pageResult = resultId;
  return true;
}
