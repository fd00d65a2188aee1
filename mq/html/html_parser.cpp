#include "mq/html/html_parser.h"

#include <cstdlib>
#include <cstring>

#include "common/ascii.h"
#include "mq/html/html_limits.h"

namespace {

// Compares n units with a lower-case ASCII word, ignoring ASCII case.
bool startsWithWord(const WChar* s, const char* word) {
  for (size_t i = 0; word[i]; ++i)
    if (!s[i] || wlowerUnit(s[i]) != WChar(word[i])) return false;
  return true;
}

struct Tokenizer {
  HtmlDocument* doc;
  HtmlParseHost* host;
  const WChar* t;
  size_t pos = 0;
  bool inScript = false, inPre = false, inNoscript = false, scriptEnabled = true;
  int htmlDepth = 0;
  long innerStart = -1, innerEnd = -1;

  void skipSpace() { while (isHtmlSpace(t[pos])) ++pos; }
  size_t findLt(size_t from) const {
    while (t[from] && t[from] != u'<') ++from;
    return from;
  }

  void run();
  bool textRun(size_t start, size_t lt, bool* again);
  bool comment(size_t lt, size_t nameEnd);
  bool tag(size_t lt, size_t nameEnd);
  bool attributes(size_t* scan, bool* stopped);
  void nodeActions(HtmlTag kind, int32_t node, size_t scanStop, bool* ok);
  size_t pastTag(size_t from) const;
  bool textareaText(int32_t node);
  bool bodyTag(size_t scan);
  void cutInnerDocument();
};

// Line breaks as a browser's input stream has them: CR LF and a lone CR become LF.
std::u16string withLineFeeds(const WChar* run, size_t length) {
  std::u16string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    if (run[i] != u'\r') { out += run[i]; continue; }
    out += u'\n';
    if (i + 1 < length && run[i + 1] == u'\n') ++i;
  }
  return out;
}

// A textarea holds raw text up to its end tag: tags inside are text, character
// references are decoded, and one line break right after the start tag is dropped.
// Without an end tag the rest of the text is its content.
bool Tokenizer::textareaText(int32_t node) {
  static constexpr char kEndTag[] = "/textarea";
  auto endsHere = [this](size_t at) {
    if (t[at] != u'<' || !startsWithWord(t + at + 1, kEndTag)) return false;
    WChar after = t[at + sizeof kEndTag];   // past '<' and the name
    return after == u'>' || after == u'/' || isHtmlSpace(after);
  };
  size_t end = pos;
  while (t[end] && !endsHere(end)) ++end;
  std::u16string raw = withLineFeeds(t + pos, end - pos);
  size_t skip = !raw.empty() && raw[0] == u'\n' ? 1 : 0;
  int32_t value = decodeText(doc, raw.data() + skip, raw.size() - skip, false);
  if (value < 0) return false;
  host->setTextareaText(node, value);
  // The tree keeps the content as a text node too, for the queries that read texts.
  int32_t offset = decodeText(doc, raw.data(), raw.size(), true);
  if (offset >= 0) {
    int32_t text = appendNode(doc, kTagString);
    if (text < 0) return false;
    doc->nodes[text].data = offset;
  }
  pos = end;
  return true;
}

// A body start tag leaves no node; its onload handler becomes the page's load handler.
// Its attributes are read onto a scratch node that is taken off again.
bool Tokenizer::bodyTag(size_t scan) {
  int32_t node = appendNode(doc, kTagString);
  if (node < 0) return false;
  bool stopped = false;
  bool ok = t[scan] == u'>' || attributes(&scan, &stopped);
  const HtmlAttribute* onload = ok ? findAttribute(doc, node, kAttrOnload) : nullptr;
  int32_t handler = onload ? onload->value : -1;
  if (doc->nodes[node].firstAttribute >= 0) doc->attributeCount = doc->nodes[node].firstAttribute;
  --doc->nodeCount;
  if (!ok) { pos = scan; return false; }
  if (handler >= 0) host->setBodyOnload(handler);
  pos = stopped ? scan : pastTag(scan);
  return true;
}

// Appends the text node for a run; false when parsing must end.
bool Tokenizer::textRun(size_t start, size_t lt, bool* again) {
  *again = false;
  if (lt == start) return true;
  if (inScript) {
    if (!startsWithWord(t + lt + 1, "/script")) {
      *again = true;  // the '<' belongs to the script
      return true;
    }
    if (scriptEnabled) {
      host->runScriptBlock(t + start, lt - start);
      if (!host->flushWrites()) return false;
    }
    return true;
  }
  int32_t offset = decodeText(doc, t + start, lt - start, !inPre);
  if (offset < 0) return true;  // only blanks, or no memory: nothing stored
  int32_t node = appendNode(doc, kTagString);
  if (node < 0) return false;
  doc->nodes[node].data = offset;
  host->setOptionText(offset);
  return true;
}

bool Tokenizer::comment(size_t lt, size_t nameEnd) {
  size_t bodyStart = lt + 2;
  while (t[bodyStart] == u'-') ++bodyStart;
  size_t from = nameEnd >= 2 ? nameEnd - 2 : 0;
  if (from < bodyStart) from = bodyStart + 1;
  size_t end = from;
  // "<!---->": the dashes close the comment themselves; the search would start past
  // them and swallow the page up to the next comment's end.
  if (t[bodyStart] == u'>' && bodyStart - (lt + 2) >= 4) end = bodyStart - 2;
  while (t[end] && !(t[end] == u'-' && t[end + 1] == u'-' && t[end + 2] == u'>')) ++end;
  if (!t[end]) return false;
  if (end < bodyStart) bodyStart = end;
  if (inScript) {
    size_t code = bodyStart;
    while (code < end && t[code] != u'\n') ++code;
    code = code < end ? code + 1 : bodyStart;
    if (scriptEnabled) {
      host->runScriptBlock(t + code, end - code);
      if (!host->flushWrites()) return false;
    }
  } else {
    int32_t offset = poolAppend(doc, t + bodyStart, end - bodyStart);
    if (offset < 0) return false;
    int32_t node = appendNode(doc, kTagComment);
    if (node < 0) return false;
    doc->nodes[node].data = offset;
  }
  pos = end + 3;
  return true;
}

// Reads the attribute list from *scan. False when parsing must end; *stopped tells
// where the scan stopped (at '>' or where the list ended).
bool Tokenizer::attributes(size_t* scan, bool* stopped) {
  size_t p = *scan;
  *stopped = false;
  for (;;) {
    while (isHtmlSpace(t[p])) ++p;
    if (!t[p]) { *scan = p; return false; }
    if (t[p] == u'>') break;
    size_t nameStart = p;
    while (t[p] && t[p] != u'\r' && t[p] != u'\n' && t[p] != u' ' && t[p] != u'>' && t[p] != u'=') ++p;
    if (!t[p]) { *scan = p; return false; }
    HtmlAttr kind = lookupAttribute(t + nameStart, p - nameStart);
    if (kind == kAttrUnknown) {
      WChar quote = 0;
      for (;; ++p) {
        WChar c = t[p];
        if (!c) { *scan = p; return false; }
        if (quote) { if (c == quote) quote = 0; continue; }
        if (c == u'\'' || c == u'"') { quote = c; continue; }
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'>') break;
      }
      if (t[p] == u'>') break;
      continue;
    }
    if (!appendAttribute(doc, kind, -1)) { *scan = p; return false; }
    if (t[p] == u'>') break;
    if (t[p] != u'=') continue;
    ++p;
    while (isHtmlSpace(t[p])) ++p;
    HtmlAttribute& attr = doc->attributes[doc->attributeCount - 1];
    if (t[p] == u'"' || t[p] == u'\'') {
      WChar quote = t[p];
      size_t valueStart = ++p;
      while (t[p] && t[p] != quote) ++p;
      if (!t[p]) { *stopped = true; break; }
      if (p == valueStart) continue;  // the closing quote is scanned as a name next
      attr.value = decodeText(doc, t + valueStart, p - valueStart, true);
      ++p;
    } else {
      size_t valueStart = p;
      while (t[p] && t[p] != u' ' && t[p] != u'>') ++p;
      if (p > valueStart) attr.value = poolAppend(doc, t + valueStart, p - valueStart);
      if (t[p] == u'>') break;
      if (!t[p]) { *scan = p; return false; }
    }
  }
  *scan = p;
  return true;
}

// Position after the tag's closing '>': quotes open and close stretches, a double quote
// right after another does not open one.
size_t Tokenizer::pastTag(size_t from) const {
  WChar quote = 0;
  size_t p = from;
  for (; t[p]; ++p) {
    WChar c = t[p];
    if (quote) { if (c == quote) quote = 0; continue; }
    if (c == u'>') return p + 1;
    if (c == u'\'') quote = c;
    else if (c == u'"' && !(p > 0 && t[p - 1] == u'"')) quote = c;
  }
  return p;
}

void Tokenizer::nodeActions(HtmlTag kind, int32_t node, size_t scanStop, bool* ok) {
  HtmlNode* n = &doc->nodes[node];
  switch (kind) {
    case kTagForm:
      if (host->hasFormsArray()) {
        doc->openForm = node;
        n->data = node;
        host->registerForm(node);
      }
      break;
    case kTagEndForm:
      doc->openForm = -1;
      host->endForm();
      break;
    case kTagInput: case kTagTextarea: case kTagSelect: case kTagButton:
      // The control's form, -1 for none: after an end tag a control belongs to no form.
      n->data = doc->openForm;
      if (host->hasCurrentElements()) host->registerElement(node);
      break;
    case kTagEndSelect:
      host->endSelect();
      break;
    case kTagOption:
      n->data = doc->openForm;
      if (host->hasCurrentOptions()) host->registerOption(node);
      break;
    case kTagScript: {
      const HtmlAttribute* lang = findAttribute(doc, node, kAttrLanguage);
      const WChar* value = lang ? poolText(doc, lang->value) : nullptr;
      scriptEnabled = !(value && !startsWithWord(value, "javascript"));
      const HtmlAttribute* src = findAttribute(doc, node, kAttrSrc);
      if (src && poolText(doc, src->value)) {
        // Copy: running the script may grow (and move) the pool.
        WStringPtr url(wideDup(poolText(doc, src->value)));
        if (url) host->runScriptSource(url.get());
      }
      if (!host->flushWrites()) *ok = false;
      break;
    }
    case kTagMeta: {
      const HtmlAttribute* equiv = findAttribute(doc, node, kAttrHttpEquiv);
      const HtmlAttribute* content = findAttribute(doc, node, kAttrContent);
      const WChar* e = equiv ? poolText(doc, equiv->value) : nullptr;
      const WChar* c = content ? poolText(doc, content->value) : nullptr;
      if (e && c && wcompareI(e, u"REFRESH") == 0) {
        if (const WChar* eq = wfindUnit(c, u'=')) {
          WStringPtr url(wideDup(eq + 1));
          if (url) host->requestNavigation(url.get());
        }
      }
      break;
    }
    case kTagEndHtml:
      if (htmlDepth > 0 && --htmlDepth == 1 && innerStart >= 0 && innerEnd < 0) {
        innerEnd = long(scanStop);
        doc->innerNodeCount = doc->nodeCount - doc->innerFirstNode + 1;
      }
      break;
    default:
      break;
  }
}

bool Tokenizer::tag(size_t lt, size_t nameEnd) {
  HtmlTag kind = lookupTag(t + lt + 1, nameEnd - lt - 1);
  size_t scan = nameEnd;
  if (kind == kTagUnknown) {
    if (!inNoscript && nameEnd - lt - 1 == 4 && startsWithWord(t + lt + 1, "body"))
      return bodyTag(scan);
    pos = pastTag(scan);
    return true;
  }
  switch (kind) {
    case kTagPre: inPre = true; break;
    case kTagEndPre: inPre = false; break;
    case kTagScript: inScript = true; break;
    case kTagEndScript: inScript = false; break;
    case kTagNoscript: inNoscript = true; pos = pastTag(scan); return true;
    case kTagEndNoscript: inNoscript = false; break;
    default: break;
  }
  if (inNoscript) { pos = pastTag(scan); return true; }
  int32_t node = appendNode(doc, kind);
  if (node < 0) return false;
  if (kind == kTagHtml && ++htmlDepth == 2 && doc->innerFirstNode < 0 && innerStart < 0) {
    doc->innerFirstNode = node;
    innerStart = long(lt);
  }
  bool stopped = false;
  if (t[nameEnd] != u'>' && !attributes(&scan, &stopped)) { pos = scan; return false; }
  bool actionsOk = true;
  nodeActions(kind, node, scan, &actionsOk);
  if (!actionsOk) { pos = scan; return false; }
  pos = stopped ? scan : pastTag(scan);
  if (kind == kTagTextarea && !stopped) return textareaText(node);
  return true;
}

void Tokenizer::run() {
  if (t[0] == 0xFEFF) pos = 1;
  bool keepSpace = false;
  for (;;) {
    if (!keepSpace) {
      skipSpace();
      if (!t[pos]) break;
    }
    keepSpace = false;
    size_t start = pos;
    size_t lt = findLt(pos);
    bool again;
    for (;;) {
      if (!t[lt]) return;  // a remainder after the last tag creates no node
      if (!textRun(start, lt, &again)) return;
      if (!again) break;
      lt = findLt(lt + 1);
    }
    size_t nameEnd = lt + 1;
    while (t[nameEnd] && t[nameEnd] != u' ' && t[nameEnd] != u'\r' && t[nameEnd] != u'\n' &&
           t[nameEnd] != u'>')
      ++nameEnd;
    if (!t[nameEnd]) return;
    if (t[lt + 1] == u'!' && t[lt + 2] == u'-' && t[lt + 3] == u'-') {
      if (!comment(lt, nameEnd)) return;
      continue;
    }
    if (!tag(lt, nameEnd)) return;
    keepSpace = inPre;
  }
}

void Tokenizer::cutInnerDocument() {
  if (innerStart < 0 || innerEnd < 0) return;
  ScratchFile f;
  bool ok = f.create() && f.writeWide(t + innerStart, size_t(innerEnd - innerStart + 1));
  f.close();
  if (ok) {
    if (doc->innerFile) deleteScratchFile(doc->innerFile);
    doc->innerFile = f.id;
    return;
  }
  if (f.id) deleteScratchFile(f.id);
  doc->innerFile = kNoFile;
  doc->innerFirstNode = -1;
  doc->innerNodeCount = 0;
}

}  // namespace

bool parseHtmlText(HtmlDocument* doc, const WChar* text, HtmlParseHost* host) {
  Tokenizer tk{doc, host, text};
  tk.run();
  tk.cutInnerDocument();
  return true;
}

bool openWriteBuffer(WriteBuffer* buffer) {
  buffer->nesting = 0;
  return buffer->file.create();
}

void closeWriteBuffer(WriteBuffer* buffer) { buffer->file.closeAndDelete(); }

bool appendWritten(WriteBuffer* buffer, const WChar* text, size_t length) {
  return buffer->file.writeWide(text, length);
}

bool flushWriteBuffer(WriteBuffer* buffer, HtmlDocument* doc, HtmlParseHost* host) {
  if (!buffer->file.file) return false;
  if (buffer->file.tell() <= 0) return true;
  static const WChar kNul = 0;
  buffer->file.writeWide(&kNul, 1);
  buffer->file.close();
  size_t length = 0;
  char* bytes = readScratchFile(buffer->file.id, &length);
  // Emptied before the parse, so that scripts in the written text can write again.
  buffer->file.file = openScratchFile(buffer->file.id, "wb");
  if (!buffer->file.file) {
    std::free(bytes);
    deleteScratchFile(buffer->file.id);
    buffer->file.id = kNoFile;
    return false;
  }
  if (!bytes) return false;
  if (buffer->nesting >= kMaxWriteNesting) {
    std::free(bytes);
    return false;
  }
  size_t units = length / 2;
  WChar* text = static_cast<WChar*>(std::calloc(units + 1, sizeof(WChar)));
  if (text) {
    for (size_t i = 0; i < units; ++i)
      text[i] = WChar(static_cast<unsigned char>(bytes[2 * i]) |
                      static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    ++buffer->nesting;
    parseHtmlText(doc, text, host);
    --buffer->nesting;
  }
  std::free(text);
  std::free(bytes);
  return text != nullptr;
}
