// The page dump of the developer tool htmldump.
#include "mq/html/html_dump.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include "mq/core/session_log.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/text/charset_convert.h"
#include "mq/text/regex.h"
#include "pgf/fetch_result.h"

namespace {

// Turns one HTML file into a text report on what the engine made of it. runHtmlDump reads the
// arguments, has pageResult pack the bytes into a fetch result in a scratch file, and loads that
// into an engine. The dump functions then run in turn on that one engine, reading its document
// tree, script objects, navigation fields and log file, so loading must have succeeded before
// them. A query, when one was asked for, comes last. Page text passes through shown on its way
// out, which keeps control characters and line breaks in it from disturbing the report's lines.
constexpr size_t kMaxShownText = 60;   // units of a text shown in the node list

// 8-bit form of a text: ASCII as it is, control and other units as \uXXXX.
std::string shown(const WChar* s, size_t limit = SIZE_MAX) {
  std::string r;
  // A null text gives an empty string. The limit counts input units, not output characters: with a
  // limit of 60, a text of exactly 60 units is shown whole and a longer one gets the dots, while
  // an escaped unit counts once although it adds six characters.
  for (size_t i = 0; s && s[i]; ++i) {
    if (i == limit) { r += "..."; break; }
    if (s[i] >= 0x20 && s[i] < 0x7F) { r += char(s[i]); continue; }
    char b[8];
    std::snprintf(b, sizeof b, "\\u%04X", unsigned(s[i]));
    r += b;
  }
  return r;
}

// Takes over a malloc'd text such as elementProperty returns and frees it once copied. Null gets
// its own marker, so a missing property can be told from an empty one.
std::string shownOwned(WChar* s) {
  std::string r = s ? shown(s) : "<none>";
  std::free(s);
  return r;
}

// The opening bracket comes with the first attribute and the closing one with the last, so a node
// without attributes prints nothing and its firstAttribute of -1 is not used as an index. A
// negative value offset prints the bare name, apart from an empty value.
void dumpAttributes(const HtmlDocument* d, const HtmlNode& n, FILE* out) {
  for (int k = 0; k < n.attributeCount; ++k) {
    const HtmlAttribute& a = d->attributes[n.firstAttribute + k];
    std::fprintf(out, "%s%s", k ? " " : " [", attributeName(HtmlAttr(a.name)));
    if (a.value >= 0) std::fprintf(out, "=\"%s\"", shown(poolText(d, a.value)).c_str());
    if (k + 1 == n.attributeCount) std::fputc(']', out);
  }
}

// True when the file starts with a plausible fetch result header.
bool isFetchResult(const char* bytes, size_t length) {
  if (length < kResultHeaderBytes) return false;
  FetchResultHeader h;
  std::memcpy(h.words, bytes, kResultHeaderBytes);   // little-endian host
  // Offset 0 stands for an absent section. A result without a body is not accepted, and the file
  // is then treated as raw HTML.
  if (h.offset(kSectionBody) == 0) return false;
  for (int s = 0; s < kResultSectionCount; ++s) {
    uint64_t at = h.offset(ResultSection(s)), n = h.length(ResultSection(s));
    // A present section must start behind the header and end inside the file: in a file of 1000
    // bytes, offset 990 with length 20 ends at 1010 and rules the header out.
    if (at && (at < kResultHeaderBytes || at + n > length)) return false;
  }
  return true;
}

// A result file for the engine: the page as 16-bit text with its URL and charset.
FileID pageResult(const char* bytes, size_t length, const char* charset, const char* url) {
  std::string body(bytes, length), finalUrl = url, pageCharset = charset ? charset : "";
  bool converted = false;
  if (isFetchResult(bytes, length)) {
    FetchResultHeader h;
    std::memcpy(h.words, bytes, kResultHeaderBytes);
    // The copy needs no range check of its own because isFetchResult has already tested each
    // section. A text section of length 6 yields 5 characters.
    auto section = [&](ResultSection s, bool text) {
      size_t n = h.length(s);
      if (text && n > 0) --n;   // text sections count their NUL
      return h.offset(s) ? std::string(bytes + h.offset(s), n) : std::string();
    };
    body = section(kSectionBody, false);
    // The URL recorded in the result replaces the caller's, whereas a charset named by the caller
    // wins over the recorded one.
    if (h.offset(kSectionUrl)) finalUrl = section(kSectionUrl, true);
    if (!charset && h.offset(kSectionCharset)) pageCharset = section(kSectionCharset, true);
    converted = (h.flags() & kResultConvertedFlag) != 0;
  }
  FileID text = kNoFile;
  FILE* f = createScratchFile(&text);
  if (!f) return kNoFile;
  bool ok = writeBytes(f, body.data(), body.size());
  // The file is closed even after a failed write, and the close counts too, since buffered bytes
  // may reach the disk just then.
  ok = std::fclose(f) == 0 && ok;
  // A body already flagged as converted is 16-bit text, and decoding it a second time would garble
  // it.
  if (ok && !converted) {
    CharsetCache* cache = createCharsetCache();
    const char* name = pageCharset.empty() ? "ASCII" : pageCharset.c_str();
    ok = cache && decodeFileInPlace(cache, name, text);
    destroyCharsetCache(cache);
  }
  size_t unitsLength = 0;
  NarrowPtr units(ok ? readScratchFile(text, &unitsLength) : nullptr);
  deleteScratchFile(text);
  FileID result = kNoFile;
  f = units ? createScratchFile(&result) : nullptr;
  if (!f) return kNoFile;
  FetchResultHeader out;
  out.words[1] = kResultConvertedFlag;
  // The header is written first to take its place ahead of the sections, and again at the end with
  // what the append calls, which receive it by pointer, have left in it. The chain stops at the
  // first failure, and the unfinished file is deleted below.
  ok = writeResultHeader(f, out) &&
       appendResultSection(f, &out, kSectionUrl, finalUrl.data(), finalUrl.size(), true) &&
       appendResultSection(f, &out, kSectionBody, units.get(), unitsLength, false) &&
       (pageCharset.empty() || appendResultSection(f, &out, kSectionCharset, pageCharset.data(),
                                                   pageCharset.size(), true)) &&
       writeResultHeader(f, out);
  ok = std::fclose(f) == 0 && ok;
  if (ok) return result;
  deleteScratchFile(result);
  return kNoFile;
}

int fail(const char* message, const char* detail) {
  std::fprintf(stderr, "htmldump: %s%s\n", message, detail ? detail : "");
  return 1;
}

}  // namespace

void dumpNodes(const HtmlEngine* engine, FILE* out) {
  const HtmlDocument* d = &engine->doc;
  std::fprintf(out, "nodes: %d\n", d->nodeCount);
  for (int32_t i = 0; i < d->nodeCount; ++i) {
    const HtmlNode& n = d->nodes[i];
    std::fprintf(out, "%6d ", i);
    // Both branches print seven characters, which keeps the tag column aligned: table 12 prints as
    // @12 and four spaces.
    if (n.table >= 0) std::fprintf(out, "@%-5d ", n.table);
    else std::fprintf(out, "       ");
    if (n.tag == kTagString || n.tag == kTagComment) {
      std::fprintf(out, "%s\"%s\"\n", n.tag == kTagComment ? "<!-- " : "",
                   shown(poolText(d, n.data), kMaxShownText).c_str());
      continue;
    }
    std::fprintf(out, "%s", tagName(HtmlTag(n.tag)));
    // For these tags data is a node index and not a pool offset as for texts: a form's own index,
    // or the form an element belongs to.
    if (n.tag == kTagForm || isFormControlTag(n.tag) || n.tag == kTagOption)
      std::fprintf(out, " (form %d)", n.data);
    dumpAttributes(d, n, out);
    std::fputc('\n', out);
  }
  // The printed range includes both ends, so first node 10 with a count of 3 gives 10..12.
  if (d->innerFile)
    std::fprintf(out, "inner document: nodes %d..%d\n", d->innerFirstNode,
                 d->innerFirstNode + d->innerNodeCount - 1);
}

void dumpForms(HtmlEngine* engine, FILE* out) {
  const HtmlDocument* d = &engine->doc;
  for (int32_t i = 0; i < d->nodeCount; ++i) {
    int8_t tag = d->nodes[i].tag;
    if (tag == kTagForm) {
      std::fprintf(out, "form %d: name=\"%s\" action=\"%s\" method=\"%s\"\n", i,
                   shownOwned(elementProperty(engine, i, u"name")).c_str(),
                   shownOwned(elementProperty(engine, i, u"action")).c_str(),
                   shownOwned(elementProperty(engine, i, u"method")).c_str());
    } else if (isFormControlTag(tag) &&
               elementObject(engine, i)) {
      std::fprintf(out, "  %s %d: name=\"%s\" type=\"%s\" value=\"%s\"", tagName(HtmlTag(tag)), i,
                   shownOwned(elementProperty(engine, i, u"name")).c_str(),
                   shownOwned(elementProperty(engine, i, u"type")).c_str(),
                   shownOwned(elementProperty(engine, i, u"value")).c_str());
      // Kept apart from the line above because a control without this property prints no checked
      // part at all.
      WChar* checked = elementProperty(engine, i, u"checked");
      if (checked) std::fprintf(out, " checked=%s", shown(checked).c_str());
      std::free(checked);
      std::fputc('\n', out);
    }
  }
}

void dumpNavigation(const HtmlEngine* engine, FILE* out) {
  switch (engine->navigation) {
    case kNavGoTo:
      std::fprintf(out, "navigation: go to \"%s\"\n", shown(engine->navigationUrl).c_str());
      break;
    case kNavSubmit:
      std::fprintf(out, "navigation: submit form %d\n", engine->formToSubmit);
      break;
    case kNavRunScript:
      std::fprintf(out, "navigation: run \"%s\"\n", shown(engine->scriptToRun).c_str());
      break;
    case kNavShowFile:
      // Here formToSubmit holds the id of a fetch result, not a form node.
      std::fprintf(out, "navigation: show result %d\n", engine->formToSubmit);
      break;
    default:
      std::fprintf(out, "navigation: none\n");
      break;
  }
}

void dumpLog(const HtmlEngine* engine, FILE* out) {
  size_t length = 0;
  const std::string& path = engine->logPath;
  // With no log path or an unreadable file, b stays null and nothing is printed.
  NarrowPtr bytes(path.empty() ? nullptr : readWholeFile(path.c_str(), &length));
  std::u16string line;
  // The log is UTF-16LE after its byte-order mark, or else UTF-8 (shown byte by byte).
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.get());
  bool wide = b && length >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  size_t step = wide ? 2 : 1;
  // The bound covers the whole unit, so b[i + 1] stays inside the buffer and an odd last byte of a
  // wide log is ignored.
  for (size_t i = 0; b && i + step <= length; i += step) {
    WChar c = wide ? WChar(b[i] | b[i + 1] << 8) : WChar(b[i]);
    if (c == 0xFEFF || c == u'\r') continue;
    if (c != u'\n') { line += c; continue; }
    std::fprintf(out, "report: %s\n", shown(line.c_str()).c_str());
    line.clear();
  }
}

bool dumpQuery(HtmlEngine* engine, const char* kind, const char* pattern, FILE* out) {
  const HtmlDocument* d = &engine->doc;
  WStringPtr wide(wideFromNarrow(pattern ? pattern : ""));
  Regex* re = wide ? compileRegex(wide.get()) : nullptr;
  // The searches take an inclusive node range, hence the last index and not the count.
  int32_t last = d->nodeCount - 1;
  HitList* hits = nullptr;
  bool known = true;
  if (!std::strcmp(kind, "texts")) hits = findTexts(d, re, 0, last, false);
  else if (!std::strcmp(kind, "links")) hits = findLinksByText(d, re, 0, last);
  else if (!std::strcmp(kind, "near")) hits = findLinksNearText(d, re, 0, last);
  else if (!std::strcmp(kind, "options")) hits = findOptions(d, re, 0, last);
  else if (!std::strcmp(kind, "inputs")) hits = matchInputValues(d, re, findInputs(d, 0, last, ~0));
  else if (!std::strcmp(kind, "script-links")) hits = findScriptLinks(d);
  else if (!std::strcmp(kind, "body")) hits = findBodyRegion(d, 0);
  else known = false;
  freeRegex(re);
  // An unknown kind ran no search, so there is no hit list to free here. A known kind without a
  // list reports 0 hits and still returns true.
  if (!known) return false;
  std::fprintf(out, "query %s \"%s\": %d hits\n", kind, pattern ? pattern : "",
               hits ? hits->count() : 0);
  for (int32_t i = 0; hits && i < hits->count(); ++i)
    std::fprintf(out, "  score %d node %d extra %d\n", (*hits)[i].score, (*hits)[i].node,
                 (*hits)[i].extra);
  freeHitList(hits);
  return true;
}

int runHtmlDump(int argc, char** argv, FILE* out) {
  const char *file = nullptr, *charset = nullptr, *url = nullptr, *query = nullptr;
  const char* dist = std::getenv("DIST");
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // The known options are tried before the leading dash test, which rejects what is left. Other
    // arguments fill FILE, then CHARSET, and a third is an error.
    if (!std::strncmp(a, "--url=", 6)) url = a + 6;
    else if (!std::strncmp(a, "--query=", 8)) query = a + 8;
    else if (!std::strncmp(a, "--dist=", 7)) dist = a + 7;
    else if (a[0] == '-') return fail("unknown option ", a);
    else if (!file) file = a;
    else if (!charset) charset = a;
    else return fail("too many arguments", nullptr);
  }
  if (!file)
    return fail("usage: htmldump FILE [CHARSET] [--url=URL] [--query=KIND[:PATTERN]] [--dist=DIR]",
                nullptr);
  size_t length = 0;
  // Must come before the chdir below, because a relative FILE refers to the folder the tool was
  // started in.
  NarrowPtr bytes(readWholeFile(file, &length));
  if (!bytes) return fail("cannot read ", file);
  if (dist && chdir(dist) != 0) return fail("cannot enter the installation folder ", dist);
  ScratchScope scratch("MQTMP");
  if (!scratch.ok) return fail("no scratch folder", nullptr);
  std::string pageUrl = url ? url : std::string("http://localhost/") + file;
  FileID result = pageResult(bytes.get(), length, charset, pageUrl.c_str());
  if (!result) return fail("cannot convert ", file);
  int code = 0;
  {
    // The block ends the engine's life before the result file it loaded is deleted.
    HtmlEngine engine;
    NarrowPtr log(scratchFileName(result));
    engine.logPath = std::string(log ? log.get() : "") + ".log";
    createSessionLog(engine.logPath);
    if (!loadResult(&engine, result)) {
      code = fail("the page did not load: ", file);
    } else {
      dumpNodes(&engine, out);
      dumpForms(&engine, out);
      dumpNavigation(&engine, out);
      dumpLog(&engine, out);
      if (query) {
        std::string kind(query);
        // The first colon alone separates kind and pattern: texts:a:b looks for a:b, and a query
        // without a colon gets an empty pattern.
        size_t colon = kind.find(':');
        std::string pattern = colon == std::string::npos ? "" : kind.substr(colon + 1);
        if (colon != std::string::npos) kind.resize(colon);
        // The other dumps have been printed by now; an unknown kind just turns the exit code to 1.
        if (!dumpQuery(&engine, kind.c_str(), pattern.c_str(), out))
          code = fail("unknown query ", kind.c_str());
      }
    }
    std::remove(engine.logPath.c_str());
  }
  deleteScratchFile(result);
  return code;
}
