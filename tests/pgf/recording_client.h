// An HttpBase that only records what is appended, for checking header lines.
#pragma once
#include <cstring>
#include <string>

#include "pgf/http_base.h"

struct RecordingClient : pgf::HttpBase {
  std::string text;
  size_t failAfter = std::string::npos;   // appends beyond this many bytes fail

  bool open(const char*, const char*) override { return true; }
  void close() override {}
  bool appendText(const char* t) override { return appendBytes(t, std::strlen(t)); }
  bool appendBytes(const void* d, size_t n) override {
    if (text.size() + n > failAfter) return false;
    text.append(static_cast<const char*>(d), n);
    return true;
  }
  bool appendLine(const char* t) override { return appendText(t) && appendText("\r\n"); }
  bool bodyReady() override { return true; }
  bool endHeaders() override { return true; }
  bool transact(FILE*) override { return true; }
};
