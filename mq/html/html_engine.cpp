// Engine life cycle, the parser's script side, navigation requests and child engines.
#include "mq/html/html_engine.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include "mq/html/html_host.h"
#include "mq/html/html_load.h"
#include "mq/script/js_run.h"
#include "pgf/cookie_jar.h"
#include "pgf/fetch_result.h"

namespace {

// Live engines, so that a handle never leads to a machine that is gone.
std::mutex gEnginesMutex;
std::unordered_set<const JSVirtualMachine*>& liveEngines() {
  static auto* engines = new std::unordered_set<const JSVirtualMachine*>;
  return *engines;
}

void replaceText(WChar** field, WChar* text) {
  std::free(*field);
  *field = text;
}

// Names the page script for the time it runs; nested scripts (written by a script)
// name themselves and give the name back.
class RunningScript {
 public:
  RunningScript(HtmlEngine* e, const WChar* source) : e_(e), saved_(e->runningScript) {
    WChar digits[32];
    wnumberToText(digits, ++e->scriptCount, 10);
    std::u16string number = std::u16string(u"script ") + digits;
    e->runningScript = source ? number + u" (" + source + u")" : u"inline " + number;
  }
  ~RunningScript() { e_->runningScript = saved_; }
  RunningScript(const RunningScript&) = delete;
  RunningScript& operator=(const RunningScript&) = delete;

 private:
  HtmlEngine* e_;
  std::u16string saved_;
};

}  // namespace

HtmlEngine::HtmlEngine() {
  htmlLinkHostClasses();
  std::lock_guard<std::mutex> lock(gEnginesMutex);
  try {
    liveEngines().insert(this);
  } catch (...) {
    constructed = false;   // out of memory: an engine its host objects cannot find
  }
}

HtmlEngine::~HtmlEngine() {
  clearDocument(this);
  std::lock_guard<std::mutex> lock(gEnginesMutex);
  liveEngines().erase(this);
}

HtmlEngine* engineOfGlobal(uint32_t globalHandle) {
  const JSNode* global = nodeFromHandle(globalHandle);
  if (!global || global->kind != JSK_SCOPE || global->length != sizeof(JSVirtualMachine*))
    return nullptr;
  JSVirtualMachine* vm;
  std::memcpy(&vm, global->payload(), sizeof vm);
  {
    std::lock_guard<std::mutex> lock(gEnginesMutex);
    if (!liveEngines().count(vm)) return nullptr;
  }
  HtmlEngine* engine = static_cast<HtmlEngine*>(vm);   // only engines are registered
  return engine->globalObject == global ? engine : nullptr;
}

// Once the session must stop, the page's further scripts are not even started.
void HtmlEngine::runScriptBlock(const WChar* text, size_t length) {
  if (stopCheck()) return;
  RunningScript naming(this, nullptr);
  ::runScriptBlock(this, text, length);
}

// The agent fetches the script; its body (already 16-bit text) runs from a copy.
void HtmlEngine::runScriptSource(const WChar* url) {
  if (stopCheck()) return;
  RunningScript naming(this, url);
  FileID result = kNoFile;
  if (!fetch || !agentContext || !fetch(this, url, &result) || result == kNoFile) return;
  FILE* f = openScratchFile(result, "rb");
  if (!f) return;
  FileID body = resultBodyToScratch(f);
  std::fclose(f);
  if (body == kNoFile) return;
  runScriptFile(this, body);
  deleteScratchFile(body);
}

// Without a write buffer scripts write nothing, so there is nothing to parse.
bool HtmlEngine::flushWrites() {
  if (!writeBuffer.file.file) return true;
  return flushWriteBuffer(&writeBuffer, &doc, this);
}

void HtmlEngine::requestNavigation(const WChar* url) { ::requestNavigation(this, url); }

HtmlEngine* createChildEngine(HtmlEngine* engine) {
  HtmlEngine* child = new (std::nothrow) HtmlEngine;
  if (!child) return nullptr;
  if (!child->constructed || (engine->pageUrl && !setPageUrl(child, engine->pageUrl))) {
    delete child;
    return nullptr;
  }
  child->logPath = engine->logPath;
  child->userAgent = engine->userAgent;
  child->cookieJar = engine->cookieJar;
  child->memoryJar = engine->memoryJar;
  child->agentContext = engine->agentContext;
  child->fetch = engine->fetch;
  child->keepFailedScript = engine->keepFailedScript;
  child->runLimitSeconds = engine->runLimitSeconds;
  child->stopCheck = engine->stopCheck;
  child->parentWindow = pinNode(engine->globalObject);
  return child;
}

bool setPageUrl(HtmlEngine* engine, const WChar* url) {
  WChar* copy = url ? wideDup(url) : nullptr;
  if (url && !copy) return false;
  replaceText(&engine->pageUrl, copy);
  return true;
}

bool setPageUrl(HtmlEngine* engine, const char* url) {
  WChar* copy = url ? wideFromNarrow(url) : nullptr;
  if (url && !copy) return false;
  replaceText(&engine->pageUrl, copy);
  return true;
}

void requestNavigation(HtmlEngine* engine, const WChar* url) {
  replaceText(&engine->navigationUrl, nullptr);
  engine->navigation = kNavNone;
  if (!url) return;
  engine->navigationUrl = wideDup(url);
  if (engine->navigationUrl) engine->navigation = kNavGoTo;
  ++engine->navigationRequests;
}

void clearNavigation(HtmlEngine* engine) {
  if (!engine->navigationUrl) return;
  replaceText(&engine->navigationUrl, nullptr);
  engine->navigation = kNavNone;
}

bool requestSubmit(HtmlEngine* engine, int32_t formNode) {
  if (formNode < 0 || formNode >= engine->doc.nodeCount ||
      engine->doc.nodes[formNode].tag != kTagForm)
    return false;
  engine->navigation = kNavSubmit;
  engine->formToSubmit = formNode;
  engine->submitRunsHandlers = false;
  ++engine->navigationRequests;
  return true;
}

bool requestUserSubmit(HtmlEngine* engine, int32_t formNode) {
  if (!requestSubmit(engine, formNode)) return false;
  engine->submitRunsHandlers = true;
  return true;
}

bool requestRunScript(HtmlEngine* engine, const WChar* script) {
  WChar* copy = script ? wideDup(script) : nullptr;
  if (!copy) return false;
  replaceText(&engine->scriptToRun, copy);
  engine->navigation = kNavRunScript;
  return true;
}
