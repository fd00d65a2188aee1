// The visit mode of htmldump: the session's own browser side, pointed at one page.
#include "tools/htmldump/html_visit.h"

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/scratch.h"
#include "mq/core/file_registry.h"
#include "mq/core/session_log.h"
#include "mq/html/html_dump.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/web/browser.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"
#include "mq/web/site_login.h"
#include "tools/htmldump/visit_limits.h"

namespace {

constexpr const char* kUsage =
    "usage: htmldump --fetch URL [--submit=FORM] [--set=NAME=VALUE]... [--user-agent=TEXT] "
    "[--dist=DIR]";

// submit is kept apart from form because --submit= with nothing after it is accepted and leaves
// form empty. dist is not owned: it points into argv or the environment.
struct VisitOptions {
  std::string url, form, userAgent;
  bool submit = false;
  std::vector<std::pair<std::string, std::string>> values;
  const char* dist = nullptr;
};

int fail(const char* message, const char* detail) {
  std::fprintf(stderr, "htmldump: %s%s\n", message, detail ? detail : "");
  return 1;
}

// Accepts 0x20 to 0x7E, so accented letters are refused along with control characters.
bool printable(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) < 0x20 || static_cast<unsigned char>(*s) >= 0x7F)
      return false;
  return true;
}

// False with *message for an unusable argument.
bool parseVisit(int argc, char** argv, VisitOptions* o, std::string* message) {
  o->dist = std::getenv("DIST");
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The limit applies to the whole argument, option name included, and comes first so that the
    // messages below repeat only printable text of limited length.
    if (a.size() > kMaxVisitOption || !printable(argv[i])) {
      *message = "unusable argument";
      return false;
    }
    if (a == "--fetch") continue;
    if (a.rfind("--submit=", 0) == 0) {
      o->submit = true;
      o->form = a.substr(9);
    } else if (a.rfind("--set=", 0) == 0) {
      // Searching from 6 skips the = of --set= itself. For --set=q=a=b it finds index 7: the name
      // is q and the value a=b, later = signs kept. An eq of 6 means an empty name.
      size_t eq = a.find('=', 6);
      if (eq == std::string::npos || eq == 6 || o->values.size() == kMaxVisitValues) {
        *message = "--set takes NAME=VALUE: " + a;
        return false;
      }
      o->values.emplace_back(a.substr(6, eq - 6), a.substr(eq + 1));
    } else if (a.rfind("--user-agent=", 0) == 0) {
      o->userAgent = a.substr(13);
    } else if (a.rfind("--dist=", 0) == 0) {
      // Taken from argv, not from a, which is destroyed at the end of this round.
      o->dist = argv[i] + 7;
    } else if (a[0] == '-' || !o->url.empty()) {
      *message = "unknown argument " + a;
      return false;
    } else {
      o->url = a;
    }
  }
  // Also catches a missing address, since url is then empty.
  if (o->url.rfind("http://", 0) != 0 && o->url.rfind("https://", 0) != 0) {
    *message = kUsage;
    return false;
  }
  if (!o->values.empty() && !o->submit) {
    *message = "--set fills in the form that --submit names";
    return false;
  }
  return true;
}

// The form node named name, or the index-th form when name is a number; -1 if none.
int32_t findForm(const HtmlDocument* d, const std::string& name) {
  // An argument that strtol reads to its end is an index, so 2 means the third form even if some
  // form is named 2; 2a stops at the a and is looked up as a name.
  char* end = nullptr;
  long index = std::strtol(name.c_str(), &end, 10);
  bool byIndex = !name.empty() && *end == 0;
  WStringPtr wide(wideFromNarrow(name.c_str()));
  long seen = 0;
  for (int32_t i = 0; i < d->nodeCount; ++i) {
    if (d->nodes[i].tag != kTagForm) continue;
    const WChar* n = attributeValueAt(d, i, kAttrName);
    if (byIndex ? seen++ == index : (n && wide && wcompare(n, wide.get()) == 0)) return i;
  }
  return -1;
}

// The button a user presses to send the form, in the order the agent looks for its
// login button: a submit button, a plain button, an image; -1 without one.
int32_t formButton(const HtmlDocument* d, int32_t form) {
  // One search per kind, so a submit button wins over an image that comes earlier in the page.
  for (int32_t mask : {int32_t(kInputSubmit), int32_t(kInputButton), int32_t(kInputImage)}) {
    OwnedHits hits(findFormInputs(d, form, mask));
    if (hits.list && hits.list->count() > 0) return (*hits.list)[0].node;
  }
  return -1;
}

// The first control of form named name; -1 without one.
int32_t namedControl(const HtmlDocument* d, int32_t form, const WChar* name) {
  for (int32_t i = 0; i < d->nodeCount; ++i) {
    // A control's data holds the node index of its form, which keeps out same-named controls of
    // other forms.
    if (!isFormControlTag(d->nodes[i].tag) || d->nodes[i].data != form) continue;
    const WChar* n = attributeValueAt(d, i, kAttrName);
    if (n && wcompare(n, name) == 0) return i;
  }
  return -1;
}

// Stops at the first value that cannot be set. Earlier values stay in the page, but sendForm then
// returns without sending, and the failure shows in out rather than in the exit code.
bool fillValues(HtmlEngine* e, int32_t form, const VisitOptions& o, FILE* out) {
  for (const auto& [name, value] : o.values) {
    WStringPtr n(wideFromNarrow(name.c_str())), v(wideFromNarrow(value.c_str()));
    int32_t node = n ? namedControl(&e->doc, form, n.get()) : -1;
    if (node < 0 || !v || !setElementValue(e, node, v.get())) {
      std::fprintf(out, "set: no control \"%s\"\n", name.c_str());
      return false;
    }
  }
  return true;
}

// Presses the form's button as the agent presses its login button; a form without
// one is sent as a script's submit() would send it.
void sendForm(Browser& b, const VisitOptions& o, FILE* out) {
  HtmlEngine* e = b.engine();
  int32_t form = findForm(&e->doc, o.form);
  if (form < 0) {
    std::fprintf(out, "submit: no form \"%s\"\n", o.form.c_str());
    return;
  }
  if (!fillValues(e, form, o, out)) return;
  int32_t button = formButton(&e->doc, form);
  Visit visit;
  if (button >= 0) {
    std::fprintf(out, "submit: form %d, press %d\n", form, button);
    visit = clickElement(b, e, button);
  } else {
    std::fprintf(out, "submit: form %d\n", form);
    // runNavigation carries out the requested submit and is skipped when requestSubmit refuses;
    // the empty Visit then prints as failed.
    visit = requestSubmit(e, form) ? runNavigation(b, e) : Visit();
  }
  std::fprintf(out, "submit: %s\n", visit ? "ok" : "failed");
}

// The page requests of the session log (its "GET URL" and "POST URL" lines), in order.
void printRequests(HtmlEngine* e, FILE* out) {
  static const std::string kInfo = "- INF - ";
  FILE* text = std::tmpfile();
  if (!text) return;
  dumpLog(e, text);
  std::rewind(text);
  std::string line;
  for (int c; (c = std::fgetc(text)) != EOF;) {
    if (c != '\n') { line += char(c); continue; }
    for (const char* method : {"GET http", "POST http"}) {
      // Needing the method right after the INF mark skips lines such as a cache hit, which also
      // contain an address. Printing from at + kInfo.size() drops everything up to and including
      // the mark.
      size_t at = line.find(kInfo + method);
      if (at != std::string::npos)
        std::fprintf(out, "request: %s\n", line.c_str() + at + kInfo.size());
    }
    line.clear();
  }
  std::fclose(text);
}

void printPage(Browser& b, FILE* out) {
  HtmlEngine* e = b.engine();
  std::fprintf(out, "page: %s\n", e->pageUrl ? toNarrowString(e->pageUrl).c_str() : "<none>");
  dumpForms(e, out);
  dumpNavigation(e, out);
  dumpLog(e, out);
}

int visit(const VisitOptions& o, FILE* out) {
  SessionLog log;
  // The process id keeps visits that share a scratch folder from using the same log.
  log.path = std::string(ScratchDir::folderPath()) + "visit-" + std::to_string(getpid()) + ".log";
  if (!createSessionLog(log.path)) return fail("cannot create the session log ", log.path.c_str());
  log.messages.load("def/error.ini");   // without it the log holds the keys' names only
  SiteLogin login;
  login.startUrl.reset(wideFromNarrow(o.url.c_str()));
  login.userAgent = o.userAgent;
  int code = 0;
  // b lives only in this if and its branches, so the browser is gone before the registry is
  // cleared and the log removed.
  if (Browser b(login, log); !b.ready() || !login.startUrl) {
    code = fail("no engine", nullptr);
  } else {
    b.fetchTimeoutSeconds = kVisitFetchSeconds;
    b.engine()->logPath = log.path;
    std::fprintf(out, "visit: %s\n", o.url.c_str());
    Visit start = followUrl(b, b.engine(), login.startUrl.get());
    // A failed load skips the form but still prints the requests and the page, so the session log
    // is shown in that case too.
    if (!start) code = fail("the page did not load: ", o.url.c_str());
    else if (o.submit) sendForm(b, o, out);
    printRequests(b.engine(), out);
    printPage(b, out);
  }
  FileRegistry::clear();
  std::remove(log.path.c_str());
  return code;
}

}  // namespace

bool wantsVisit(int argc, char** argv) {
  // The whole argument must match: --fetch=URL does not count.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--fetch")) return true;
  return false;
}

int runHtmlVisit(int argc, char** argv, FILE* out) {
  VisitOptions o;
  std::string message;
  if (!parseVisit(argc, argv, &o, &message)) return fail(message.c_str(), nullptr);
  // Must precede the visit, which opens def/error.ini relative to the current folder; a relative
  // --dist is resolved from where the tool was started.
  if (o.dist && chdir(o.dist) != 0) return fail("cannot enter the installation folder ", o.dist);
  // Stays in scope until visit() has returned, since the visit puts its log in the scratch folder.
  ScratchScope scratch("MQTMP");
  if (!scratch.ok) return fail("no scratch folder", nullptr);
  return visit(o, out);
}
