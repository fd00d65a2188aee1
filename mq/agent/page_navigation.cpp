/*
 * Moves an engine from page to page for a session. Actions such as showFile leave a request in the
 * engine's navigation fields, and runNavigation takes requests one at a time, fetches or submits,
 * converts HTML answers to text and loads them, until nothing more is asked for or a step fails.
 * An engine finds its session through agentContext, which attachMainEngine sets along with the
 * fetchScript callback.
 */
#include "mq/agent/page_navigation.h"

#include <cstdlib>
#include <new>
#include <string>

#include "mq/agent/agent_session.h"
#include "mq/agent/file_registry.h"
#include "mq/agent/page_fetch.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_script.h"
#include "mq/agent/url_resolve.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_run.h"

namespace {

void destroyEngine(HtmlEngine* e) { delete e; }
void setEngineLog(HtmlEngine* e, const std::string& path) { e->logPath = path; }

AgentSession* sessionOf(HtmlEngine* e) { return static_cast<AgentSession*>(e->agentContext); }

// One go-to request: fetch the resolved URL. A "javascript:" target runs as script.
bool goTo(AgentSession* s, HtmlEngine* e, WChar* target, FileID* file, bool* ranScript) {
  // Takes over target, which is freed on each return.
  WStringPtr owned(target);
  WStringPtr url(target ? resolveUrl(e->pageUrl, target) : nullptr);
  if (!url) { s->report("INVALID_URL"); return false; }
  if (isJavascriptUrl(url.get())) {
    // The script may leave a new request in the engine; runNavigation picks it up on its next
    // pass.
    runScript(e, url.get() + kJavascriptPrefixUnits);
    *ranScript = true;
    return true;
  }
  return fetch(s, e, "GET", url.get(), kNoFile, kNoFile, file);
}

}  // namespace

bool attachMainEngine(AgentSession* s) {
  HtmlEngine* e = new (std::nothrow) HtmlEngine;
  if (!e) return false;
  if (!e->constructed) { delete e; return false; }
  e->agentContext = s;
  e->fetch = fetchScript;
  e->logPath = s->logPath;
  s->engine = e;
  s->destroyEngine = destroyEngine;
  s->setEngineLog = setEngineLog;
  return true;
}

AgentSession* createAgentSession() {
  AgentSession* s = new (std::nothrow) AgentSession;
  if (s && (!s->converter || !attachMainEngine(s))) {
    delete s;
    return nullptr;
  }
  return s;
}

bool fetch(AgentSession* s, HtmlEngine* e, const char* method, const WChar* url,
           FileID headerFile, FileID dataFile, FileID* result) {
  return fetchPage(s, e ? e->pageUrl : nullptr, method, url, headerFile, dataFile, result);
}

bool runNavigation(AgentSession* s, HtmlEngine* e) {
  bool loaded = false;
  // A page that keeps sending the agent back to itself must not hold the session.
  for (int step = 0; step < kMaxNavigationSteps; ++step) {
    int kind = e->navigation;
    // Cleared before the request is carried out, so one made by a script during this step stays
    // pending for the next pass.
    e->navigation = kNavNone;
    FileID file = kNoFile;
    bool show = kind == kNavShowFile;
    if (kind == kNavNone) return true;
    if (kind == kNavRunScript) {
      WStringPtr script(e->scriptToRun);
      e->scriptToRun = nullptr;
      if (script) runScript(e, script.get());
      continue;
    }
    if (kind == kNavGoTo) {
      WChar* target = e->navigationUrl;
      e->navigationUrl = nullptr;
      bool ranScript = false;
      // A failure after an earlier pass loaded a page still returns true, because loaded is
      // already set.
      if (!goTo(s, e, target, &file, &ranScript)) return loaded;
      if (ranScript) continue;
    } else if (kind == kNavSubmit) {
      if (!submitForm(s, e, e->formToSubmit, &file)) return loaded;
    } else if (show) {
      // A show request carries its file id in formToSubmit, where showFile put it.
      file = FileID(e->formToSubmit);
      e->formToSubmit = -1;
    } else {
      return loaded;
    }
    if (!show) {
      s->lastContentKind = contentKind(file);
      // Other content is not loaded: currentPage names the file while the engine keeps its
      // document, and the next pass returns true if nothing is pending.
      if (s->lastContentKind != kContentHtml) { s->currentPage = file; continue; }
      if (!convertToText(s, nullptr, file)) return loaded;
    }
    // Unlike the failures above, this one returns false even when an earlier pass loaded a page.
    if (!loadResult(e, file)) { s->report("DATA_ERR"); return false; }
    if (!show) s->currentPage = file;
    loaded = true;
  }
  return loaded;
}

bool followUrl(AgentSession* s, HtmlEngine* e, const WChar* text) {
  if (!text) return false;
  if (isJavascriptUrl(text)) runScript(e, text + kJavascriptPrefixUnits);
  else requestNavigation(e, text);
  return runNavigation(s, e);
}

bool showFile(AgentSession* s, HtmlEngine* e, FileID file) {
  if (!file) return false;
  // Drops any request still pending, so the file is the next thing the engine loads.
  clearNavigation(e);
  e->navigation = kNavShowFile;
  e->formToSubmit = int32_t(file);
  return runNavigation(s, e);
}

bool fetchScript(HtmlEngine* e, const WChar* url, FileID* result) {
  *result = kNoFile;
  AgentSession* s = e ? sessionOf(e) : nullptr;
  if (!s) return false;
  WStringPtr resolved(resolveUrl(e->pageUrl, url));
  FileID file = kNoFile;
  if (!resolved || !fetch(s, e, "GET", resolved.get(), kNoFile, kNoFile, &file)) return false;
  // The page's charset applies to a script that names none. An answer that is not a script or does
  // not convert is forgotten, and *result stays kNoFile.
  if (contentKind(file) == kContentScript && convertToText(s, e->charset, file)) {
    *result = file;
    return true;
  }
  FileRegistry::forgetPage(file);
  return false;
}

bool hasFrames(HtmlEngine* e) {
  for (int32_t i = 0; i < e->doc.nodeCount; ++i)
    if (e->doc.nodes[i].tag == kTagFrame) return true;
  return false;
}

WChar* frameUrls(HtmlEngine* e) {
  if (!e->pageUrl) return nullptr;
  std::u16string list;
  for (int32_t i = 0; i < e->doc.nodeCount; ++i) {
    if (e->doc.nodes[i].tag != kTagFrame) continue;
    WStringPtr url(resolveUrl(e->pageUrl, attributeValueAt(&e->doc, i, kAttrSrc)));
    if (!url) continue;
    list += url.get();
    list += u'\0';
  }
  if (list.empty()) return nullptr;
  list += u'\0';
  // URLs of 20 and 30 units give 21 + 31 + 1 = 53 units in list; one more is allocated for the
  // zero written last.
  WChar* out = static_cast<WChar*>(std::malloc((list.size() + 1) * sizeof(WChar)));
  if (!out) return nullptr;
  std::copy(list.begin(), list.end(), out);
  out[list.size()] = 0;
  return out;
}
