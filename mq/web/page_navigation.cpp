#include "mq/web/page_navigation.h"

#include <cstdlib>
#include <new>
#include <string>

#include "mq/core/file_registry.h"
#include "mq/core/url_resolve.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_run.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_script.h"

namespace {

Browser* browserOf(HtmlEngine* e) { return static_cast<Browser*>(e->agentContext); }

// One go-to request: fetch the resolved URL. A "javascript:" target runs as script.
bool goTo(Browser& b, HtmlEngine* e, WChar* target, FileID* file, bool* ranScript) {
  WStringPtr owned(target);
  WStringPtr url(target ? resolveInDocument(&e->doc, e->pageUrl, target) : nullptr);
  if (!url) { b.log().report(MessageKey::kInvalidUrl); return false; }
  if (isJavascriptUrl(url.get())) {
    runScript(e, url.get() + kJavascriptPrefixUnits);
    *ranScript = true;
    return true;
  }
  return fetchFor(b, e, url.get(), file);
}

// The answer a navigation step received becomes the visit's, and the main window's.
void received(Browser& b, HtmlEngine* e, Visit* visit, FileID file, int kind) {
  visit->answer = file;
  visit->kind = kind;
  if (e == b.engine()) b.page = file;
}

}  // namespace

bool fetchFor(Browser& b, HtmlEngine* e, const WChar* url, FileID* result) {
  PageRequest r;
  r.url = url;
  r.referrer = e ? e->pageUrl : nullptr;
  return fetchPage(b, r, result);
}

Visit runNavigation(Browser& b, HtmlEngine* e) {
  Visit visit;
  // A page that keeps sending the agent back to itself must not hold the session.
  for (int step = 0; step < kMaxNavigationSteps; ++step) {
    int kind = e->navigation;
    e->navigation = kNavNone;
    FileID file = kNoFile;
    bool show = kind == kNavShowFile;
    if (kind == kNavNone) { visit.ok = true; return visit; }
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
      if (!goTo(b, e, target, &file, &ranScript)) return visit;
      if (ranScript) continue;
    } else if (kind == kNavSubmit) {
      // A submit handler that cancelled the submission may have asked for another
      // navigation (form.submit(), a new location): that is followed instead.
      if (!submitForm(b, e, e->formToSubmit, &file, e->submitRunsHandlers)) {
        if (e->navigation != kNavNone) continue;
        return visit;
      }
    } else if (show) {
      file = FileID(e->formToSubmit);
      e->formToSubmit = -1;
    } else {
      return visit;
    }
    if (!show) {
      int content = contentKind(file);
      if (content != kContentHtml) {
        received(b, e, &visit, file, content);
        continue;
      }
      if (!convertToText(b, nullptr, file)) {
        visit.answer = file;  // gone, but still known to the page cache
        visit.kind = content;
        return visit;
      }
    }
    e->userAgent = b.login().userAgent;   // the page's navigator tells what fetched it
    e->cookieJar = b.record().word(kAccountCookieJar);   // document.cookie is the session's
    if (!loadResult(e, file)) {
      b.log().report(MessageKey::kDataErr);
      visit.ok = false;
      // The caller forgets what was fetched; the window's page stays what it was.
      if (!show) {
        visit.answer = file;
        visit.kind = kContentHtml;
      }
      return visit;
    }
    if (!show) received(b, e, &visit, file, kContentHtml);
    else if (e == b.engine()) b.page = file;  // the window shows it now
    visit.ok = true;
  }
  return visit;
}

Visit followUrl(Browser& b, HtmlEngine* e, const WChar* text) {
  if (!text) return Visit();
  if (isJavascriptUrl(text)) runScript(e, text + kJavascriptPrefixUnits);
  else requestNavigation(e, text);
  return runNavigation(b, e);
}

Visit showFile(Browser& b, HtmlEngine* e, FileID file) {
  if (!file) return Visit();
  clearNavigation(e);
  e->navigation = kNavShowFile;
  e->formToSubmit = int32_t(file);
  return runNavigation(b, e);
}

bool fetchScript(HtmlEngine* e, const WChar* url, FileID* result) {
  *result = kNoFile;
  Browser* b = e ? browserOf(e) : nullptr;
  if (!b) return false;
  WStringPtr resolved(resolveInDocument(&e->doc, e->pageUrl, url));
  FileID file = kNoFile;
  if (!resolved || !fetchFor(*b, e, resolved.get(), &file)) return false;
  if (contentKind(file) == kContentScript && convertToText(*b, e->charset, file)) {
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
  WStringPtr base(documentBaseUrl(&e->doc, e->pageUrl));
  std::u16string list;
  for (int32_t i = 0; i < e->doc.nodeCount; ++i) {
    if (e->doc.nodes[i].tag != kTagFrame) continue;
    WStringPtr url(resolveUrl(base.get(), attributeValueAt(&e->doc, i, kAttrSrc)));
    if (!url) continue;
    list += url.get();
    list += u'\0';
  }
  if (list.empty()) return nullptr;
  list += u'\0';
  WChar* out = static_cast<WChar*>(std::malloc((list.size() + 1) * sizeof(WChar)));
  if (!out) return nullptr;
  std::copy(list.begin(), list.end(), out);
  out[list.size()] = 0;
  return out;
}
