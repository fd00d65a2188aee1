// A fixture for whole-engine tests: a private scratch folder, an installation folder
// holding the real compiler, pages delivered as fetch result files, and the session
// log read back as lines without their timestamps.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "common/crc32.h"
#include "common/scratch.h"
#include "mq/core/file_registry.h"
#include "mq/html/html_engine.h"
#include "mq/script/js_convert.h"
#include "pgf/fetch_result.h"
#include "tests/common/test_dir.h"

// Turns pages given as plain strings into fetch result files, loads them into one engine and reads
// the outcome back as plain strings that tests can compare. A test calls load, which goes through
// writeResult, and then asks for texts, tags, globals, properties or log lines. SetUp has to open
// the scratch folder and enter the installation folder first, because result files are created in
// the one and the compiler is looked up relative to the other. In all text read back, a character
// outside ASCII becomes "?", and a null string becomes an empty one.
inline std::string narrowOf(const WChar* s) {
  std::string r;
  for (; s && *s; ++s) r += *s < 0x80 ? char(*s) : '?';
  return r;
}

// Each byte becomes one 16-bit unit without any UTF-8 decoding, so the byte E9 gives U+00E9. Going
// through unsigned char keeps bytes from 80 up from being sign-extended.
inline std::u16string wideOf(const std::string& s) {
  std::u16string r;
  for (unsigned char c : s) r += char16_t(c);
  return r;
}

// Writes a fetch result with the page as converted 16-bit text; 0 on failure.
inline FileID writeResult(const std::string& url, const std::string& page,
                          const char* charset = nullptr, bool withBody = true) {
  FileID id = kNoFile;
  FILE* f = createScratchFile(&id);
  if (!f) return kNoFile;
  FetchResultHeader h;
  h.words[0] = 200;
  // Marks the body as 16-bit text already, which is why the loop below puts a zero byte after each
  // character: "A" is stored as 41 00.
  h.words[1] = kResultConvertedFlag;
  std::string body;
  for (unsigned char c : page) { body += char(c); body += '\0'; }
  // The header is written first so that the sections come after it, and again at the end, once the
  // appends have had h to update. The chain stops at the first failure, and the caller then gets
  // kNoFile.
  bool ok = writeResultHeader(f, h) &&
            (url.empty() || appendResultSection(f, &h, kSectionUrl, url.data(), url.size(), true)) &&
            (!withBody || appendResultSection(f, &h, kSectionBody, body.data(), body.size(), false)) &&
            (!charset || appendResultSection(f, &h, kSectionCharset, charset, std::strlen(charset), true)) &&
            writeResultHeader(f, h);
  std::fclose(f);
  return ok ? id : kNoFile;
}

class EngineTest : public ::testing::Test {
 protected:
  TestDir dir;
  std::string oldCwd = std::filesystem::current_path();
  // TearDown also runs when SetUp stopped at a failed assertion, so this tells it whether there is
  // a scratch folder to close; engine may still be null then, which delete accepts.
  bool scratchOpen = false;
  HtmlEngine* engine = nullptr;

  void SetUp() override {
    // Set before the scratch folder is opened, so that the folder is created inside this test's
    // own directory.
    setenv("TMP", dir.path.c_str(), 1);
    scratchOpen = ScratchDir::open("MQTMP");
    ASSERT_TRUE(scratchOpen);
    std::filesystem::create_directories(dir.file("dist/exe"));
    const char* dist = std::getenv("DIST");
    std::string sxc = dist ? std::string(dist) + "/exe/sxc" : "";
    if (!sxc.empty() && access(sxc.c_str(), X_OK) == 0)
      std::filesystem::create_symlink(sxc, dir.file("dist/exe/sxc"));
    ASSERT_EQ(chdir(dir.file("dist").c_str()), 0);
    engine = new HtmlEngine;
    engine->logPath = dir.file("log.txt");
  }
  void TearDown() override {
    // The engine goes first, while the registry and the scratch folder its pages came from still
    // exist. Changing back comes last, yet before dir is destroyed.
    delete engine;
    FileRegistry::clear();
    if (scratchOpen) ScratchDir::close();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
  }
  bool haveCompiler() { return access("exe/sxc", X_OK) == 0; }

  // May be called repeatedly in one test, each time on the same engine; false means that the file
  // could not be written or the engine did not load it.
  bool load(const std::string& page, const std::string& url = "http://mail.example/box/") {
    FileID id = writeResult(url, page);
    return id != kNoFile && loadResult(engine, id);
  }
  // The string nodes of the page, joined by "|".
  std::string texts() const {
    // The separator depends on whether out is still empty, so an empty string at the start leaves
    // no "|" behind.
    std::string out;
    for (int32_t i = 0; i < engine->doc.nodeCount; ++i)
      if (engine->doc.nodes[i].tag == kTagString)
        out += (out.empty() ? "" : "|") + narrowOf(poolText(&engine->doc, engine->doc.nodes[i].data));
    return out;
  }
  // The node kinds in order, separated by blanks (strings as "$").
  std::string tags() const {
    std::string out;
    for (int32_t i = 0; i < engine->doc.nodeCount; ++i) {
      int8_t t = engine->doc.nodes[i].tag;
      out += (out.empty() ? "" : " ") + std::string(t == kTagString ? "$" : tagName(HtmlTag(t)));
    }
    return out;
  }
  int32_t firstNode(HtmlTag tag, int skip = 0) const {
    // Only nodes of the wanted kind use up skip, as the tag is compared first: with skip 2 the
    // third such node is returned, or -1 if there are fewer.
    for (int32_t i = 0; i < engine->doc.nodeCount; ++i)
      if (engine->doc.nodes[i].tag == tag && skip-- == 0) return i;
    return -1;
  }
  std::string global(const char* name) const {
    JSNode* n = findByName(engine->globalObject, nameHash(wideOf(name).c_str()));
    // Tells a global that was never set from one whose text is empty.
    if (!n) return "<none>";
    WStringPtr text(toText(n));
    return narrowOf(text.get());
  }
  std::string property(int32_t node, const char* name) {
    WStringPtr text(elementProperty(engine, node, wideOf(name).c_str()));
    return text ? narrowOf(text.get()) : "<none>";
  }
  // Log lines without the "hh:mm:ss - " prefix.
  std::vector<std::string> logLines() const {
    std::string bytes = dir.read("log.txt");
    std::vector<std::string> lines;
    std::string line;
    // Either form of the log: UTF-16LE after its byte-order mark, or UTF-8.
    bool wide = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    for (size_t i = 0; i < bytes.size(); i += wide ? 2 : 1) {
      char16_t c = static_cast<unsigned char>(bytes[i]);
      if (wide && i + 1 < bytes.size()) c = char16_t(c | static_cast<unsigned char>(bytes[i + 1]) << 8);
      // The byte-order mark can match only in the wide form, since a single byte never exceeds FF.
      if (c == 0xFEFF || c == u'\r') continue;
      if (c == u'\n') {
        // The prefix is 8 characters of time and 3 of separator, 11 in all; a line no longer than
        // that is kept whole. Text after the last line break is not returned.
        lines.push_back(line.size() > 11 ? line.substr(11) : line);
        line.clear();
      } else {
        line += c < 0x80 ? char(c) : '?';
      }
    }
    return lines;
  }
};

// The skip returns from the function it stands in, so this belongs directly in the body of an
// EngineTest test; in a helper it would end only the helper.
#define REQUIRE_COMPILER() \
  if (!haveCompiler()) GTEST_SKIP() << "exe/sxc is not built in the installation folder"
