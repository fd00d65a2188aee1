// A private working folder for agent tests: def/ and log/ as the agent expects them
// beside the program, the scratch folder open, the file registry emptied afterwards.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/scratch.h"
#include "mq/core/file_registry.h"
#include "tests/common/test_dir.h"

struct AgentWorkDir {
  TestDir dir;
  std::string previous;

  AgentWorkDir() {
    previous = std::filesystem::current_path().string();
    std::filesystem::create_directories(dir.file("def/patch"));
    std::filesystem::create_directories(dir.file("log"));
    std::filesystem::current_path(dir.path);
    ScratchDir::open("MQTMP");
  }
  ~AgentWorkDir() {
    FileRegistry::clear();
    ScratchDir::close();
    std::filesystem::current_path(previous);
  }
  void write(const std::string& name, const std::string& text) const { dir.write(name, text); }
  std::string read(const std::string& name) const { return dir.read(name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
  // Links a folder of the installation (exe, charset) into the working folder.
  void linkFromDist(const char* sub) const {
    const char* dist = std::getenv("DIST");
    if (dist) std::filesystem::create_directory_symlink(std::string(dist) + "/" + sub, dir.file(sub));
  }
  // The installation's programs, charset tables, shipped dictionary and messages; the
  // test writes def/entry.ini itself, pointing the services at its own site.
  void installShipped() const {
    linkFromDist("exe");
    linkFromDist("charset");
    std::string dist = std::getenv("DIST");
    std::filesystem::copy_file(dist + "/def/dic.ini", dir.file("def/dic.ini"));
    std::filesystem::copy_file(dist + "/def/error.ini", dir.file("def/error.ini"));
  }
};

// A session log's text in either form (UTF-16LE after its byte-order mark, or UTF-8)
// as 16-bit units with LF line ends; bytes of UTF-8 sequences stay single units.
inline std::u16string utf16Text(const std::string& bytes) {
  std::u16string out;
  bool wide = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  for (size_t i = wide ? 2 : 0; wide ? i + 1 < bytes.size() : i < bytes.size(); i += wide ? 2 : 1) {
    char16_t c = wide ? char16_t(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8)
                      : char16_t(static_cast<unsigned char>(bytes[i]));
    if (c != u'\r') out += c;
  }
  return out;
}

inline std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

// The twenty dictionary keys with simple English patterns, as a [generic] section body.
inline std::string basicDictionary() {
  return "ATTACH=Attachment\nCC=^Cc\nDATE=^Date\nFILE_DOWNLOAD=Download\nFOLDER_LIST=Folders\n"
         "FROM=^From\nHTML_MAIL=HTML view\nINBOX=^Inbox\nLOGIN=(Log ?in|Sign in)\nLOGOUT=Log out\n"
         "NEXT_PAGE=Next\nPREVIOUS_PAGE=Prev\nREPLY_TO=^Reply-To\nSUBJECT=^Subject\nTO=^To\n"
         "TRASH=Trash\nDELETE=Delete\nMOVE=Move\nDOWNLOAD=Download\nMAIL=Mail\n";
}
