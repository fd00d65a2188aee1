// HtmlEngine: one page's document tree together with the script machine in which the
// page's scripts run. Scripts reach the engine through the browser host objects
// (html_host.h); the agent reads the tree with the queries (html_queries.h) and acts
// on the navigation requests that scripts and the page leave here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/html/html_document.h"
#include "mq/html/html_parser.h"
#include "mq/script/js_machine.h"

class HtmlEngine;
struct HitList;
namespace pgf { class CookieJar; }
struct Regex;

// Fetches url (possibly relative) for engine; on success *result is a fetch result
// whose body is already UTF-16 text.
using HtmlFetchCallback = bool (*)(HtmlEngine* engine, const WChar* url, FileID* result);
// Keeps the source of a script that failed to compile (path of its file) for the
// feedback report; the agent sets it only with DEBUG_MODE on.
using HtmlScriptKeeper = void (*)(HtmlEngine* engine, const WChar* sourcePath);

// A setTimeout or setInterval waiting to run (html_handlers.h).
struct HtmlTimer {
  int32_t id = 0;
  int64_t due = 0;               // virtual milliseconds from the page's load
  uint32_t order = 0;            // equal dues run in the order they were set
  std::u16string script;         // what runs
  std::u16string member;         // the document member holding its function, if any
};

enum HtmlNavigation : int {
  kNavNone = 0,
  kNavGoTo = 1,
  kNavSubmit = 2,
  kNavRunScript = 4,
  kNavShowFile = 8,   // left only by the agent: reload of the result in formToSubmit
};

class HtmlEngine : public JSVirtualMachine, public HtmlParseHost {
 public:
  HtmlEngine();
  ~HtmlEngine() override;

  // Script errors go into the session log at logPath; always 1.
  int report(int code, int count, const WChar* text, int64_t number) override;

  // The parser's side of scripts and forms.
  void runScriptBlock(const WChar* text, size_t length) override;
  void runScriptSource(const WChar* url) override;
  bool flushWrites() override;
  void requestNavigation(const WChar* url) override;
  bool hasFormsArray() override;
  bool hasCurrentElements() override;
  bool hasCurrentOptions() override;
  void registerForm(int32_t node) override;
  void registerElement(int32_t node) override;
  void registerOption(int32_t node) override;
  void endForm() override;
  void endSelect() override;
  void setOptionText(int32_t textOffset) override;
  void setTextareaText(int32_t node, int32_t textOffset) override;
  void setBodyOnload(int32_t textOffset) override;

  void* agentContext = nullptr;        // the owning agent session; not owned
  char* charset = nullptr;             // upper case, from the fetch result
  std::string logPath;                 // session log; empty: errors are dropped
  std::string userAgent;               // what the pages are fetched with; empty: pgf's own
  // The session's cookie jar file, which the fetch tool reads and writes; without one
  // (a page loaded outside a session) document.cookie lives in memoryJar, shared with
  // the engine's child engines.
  FileID cookieJar = kNoFile;
  std::shared_ptr<pgf::CookieJar> memoryJar;
  FileID pageResult = kNoFile;         // fetch result now loaded
  WriteBuffer writeBuffer;             // open only while a document loads
  HtmlDocument doc;

  int navigation = kNavNone;
  WChar* navigationUrl = nullptr;
  WChar* pageUrl = nullptr;
  WChar* scriptToRun = nullptr;
  int32_t formToSubmit = -1;
  // A submission the page's user started (a submit button, the agent's own) runs the
  // form's onsubmit first; one a script started with form.submit() does not.
  bool submitRunsHandlers = false;
  int navigationRequests = 0;          // counts the requests, so timers see a new one
  int32_t bodyOnload = -1;             // pool offset of the body's onload text, -1: none

  std::vector<HtmlTimer> timers;
  int32_t nextTimerId = 1;
  uint32_t timerOrder = 0;
  int64_t timerClockMs = 0;

  // Script objects of the page and of the form registration now in progress. Pins,
  // because a page script may replace or free any of them.
  JSPin documentObject, windowObject, navigatorObject, screenObject, formsArray;
  JSPin currentForm, currentElements, currentElement, currentOptions, currentOption;

  // The page script now running, as the log names it ("inline script 2", "script 3
  // (menu.js)"); empty for handlers and javascript: links. scriptCount numbers the
  // page's scripts in document order.
  std::u16string runningScript;
  int scriptCount = 0;

  JSPin parentWindow;                  // global object of the creating engine
  HtmlFetchCallback fetch = nullptr;
  HtmlScriptKeeper keepFailedScript = nullptr;
};

// Document life cycle.
bool loadResult(HtmlEngine* engine, FileID resultId);
bool loadDocument(HtmlEngine* engine, const char* path, bool fromWrittenText);
void resetDocument(HtmlEngine* engine);
bool parseText(HtmlEngine* engine, const char* path, bool fromWrittenText);

// A new engine on the same page URL, log, agent and fetch callback whose parent window
// is engine's global object; null when it cannot be made. The caller deletes it.
HtmlEngine* createChildEngine(HtmlEngine* engine);
bool setPageUrl(HtmlEngine* engine, const WChar* url);
bool setPageUrl(HtmlEngine* engine, const char* url);

// Navigation requests, read and cleared by the agent.
void requestNavigation(HtmlEngine* engine, const WChar* url);
void clearNavigation(HtmlEngine* engine);
// A script's form.submit(): the form goes without its onsubmit.
bool requestSubmit(HtmlEngine* engine, int32_t formNode);
// A press of a submit button: the form's onsubmit runs before it goes.
bool requestUserSubmit(HtmlEngine* engine, int32_t formNode);
bool requestRunScript(HtmlEngine* engine, const WChar* script);

// The engine whose global object has this handle; null when there is none.
HtmlEngine* engineOfGlobal(uint32_t globalHandle);

// Script-side values of form elements. Texts are malloc'd (caller frees); all fail
// quietly (null, false) for nodes that are no registered form element.
JSNode* formObject(HtmlEngine* engine, int32_t formNode);
JSNode* elementObject(HtmlEngine* engine, int32_t node);
WChar* elementProperty(HtmlEngine* engine, int32_t node, const WChar* name);
WChar* elementProperty(HtmlEngine* engine, int32_t node, HtmlAttr name);
bool setElementProperty(HtmlEngine* engine, int32_t node, const WChar* name,
                        const WChar* text, size_t length);
bool setElementProperty(HtmlEngine* engine, int32_t node, const WChar* name, const WChar* text);
bool setElementProperty(HtmlEngine* engine, int32_t node, HtmlAttr name, const WChar* text);
bool setElementValue(HtmlEngine* engine, int32_t node, const WChar* text);
bool setChecked(HtmlEngine* engine, int32_t node, bool on);
// A select's value as scripts read it (its chosen option's value, else its text; null
// when none is chosen), and the choice of the option with that value (none: -1).
WChar* selectedValue(HtmlEngine* engine, const JSNode* select);
bool selectByValue(JSNode* select, const WChar* value);
// Whether the control is disabled now: its script-side "disabled", else its attribute.
bool elementDisabled(HtmlEngine* engine, int32_t node);
bool selectOptionByText(HtmlEngine* engine, const Regex* pattern, int32_t selectNode);
bool selectOptionByText(HtmlEngine* engine, const Regex* pattern, const HitList* hits);
