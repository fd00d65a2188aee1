// A session over fixture pages: the script compiler runs the pages' scripts but there is
// no fetch tool, so every request fails after the session log has named it, which is
// all these tests need (nothing leaves the process).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "mq/agent/agent_session.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_navigation.h"
#include "pgf/fetch_result.h"
#include "tests/agent/agent_fixture.h"

constexpr const char* kPageUser = "ann@list.test";
constexpr const char* kPageUrl = "http://127.0.0.1:9/folder";

// A fetched page as the fetch tool would have written it.
inline FileID resultFile(const std::string& html, const std::string& url = kPageUrl) {
  FileID id = kNoFile;
  FILE* f = createScratchFile(&id);
  if (!f) return kNoFile;
  FetchResultHeader h;
  h.words[0] = 200;
  std::string type = "text/html", charset = "utf-8";
  bool ok = writeResultHeader(f, h) &&
            appendResultSection(f, &h, kSectionBody, html.data(), html.size(), false) &&
            appendResultSection(f, &h, kSectionUrl, url.data(), url.size(), true) &&
            appendResultSection(f, &h, kSectionContentType, type.data(), type.size(), true) &&
            appendResultSection(f, &h, kSectionCharset, charset.data(), charset.size(), true) &&
            writeResultHeader(f, h);
  std::fclose(f);
  return ok ? id : kNoFile;
}

class PageSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dist = std::getenv("DIST");
    ASSERT_TRUE(dist);
    std::filesystem::create_directories(work.dir.file("exe"));
    if (!work.exists("exe/sxc"))
      std::filesystem::create_symlink(std::string(dist) + "/exe/sxc", work.dir.file("exe/sxc"));
    work.write("def/dic.ini", "[generic]\n" + basicDictionary());
    work.write("def/error.ini",
               "[generic]\nMISSING_CHILD=An expected link or button was not found.\n"
               "DOWNLOAD_ERR=The page could not be fetched.\n");
    work.write("def/entry.ini", "[generic]\nlist.test=http://127.0.0.1:9/\n");
    session.reset(new AgentSession);
    ASSERT_TRUE(session->ready() && session->setup(kPageUser, "pw"));
  }

  // Loads the page into the main engine as the answer from url; its file.
  FileID show(const std::string& html, const std::string& url = kPageUrl) {
    FileID page = resultFile(html, url);
    if (!page || !convertToText(session->browser, nullptr, page) ||
        !showFile(session->browser, session->browser.engine(), page))
      return kNoFile;
    return page;
  }

  std::string log() const {
    return narrow(utf16Text(work.read("log/" + std::string(kPageUser) + ".txt")));
  }

  AgentWorkDir work;
  std::unique_ptr<AgentSession> session;
};
