// Compiling a snippet and running it on the machine or on duk, for the snippet and
// language tests.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>
#include "tests/sxc/compile_helpers.h"
#include "tools/jsrun/script_runner.h"

inline ScriptRun runSnippet(const std::string& js) {
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  ScriptRun result;
  if (!compileJs(js, &image, &diag)) {
    result.reports = "compile error line " + std::to_string(diag.line) + ": " + diag.message;
    return result;
  }
  char path[] = "/tmp/sxc-snippet-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return result;
  bool written = write(fd, image.data(), image.size()) == ssize_t(image.size());
  close(fd);
  if (written) result = runImageFile(path);
  unlink(path);
  return result;
}

constexpr const char* kDukPath = "/usr/bin/duk";

// What duk prints for js; false when duk is not installed.
inline bool runDuk(const std::string& js, std::string* out) {
  if (access(kDukPath, X_OK) != 0) return false;
  char path[] = "/tmp/sxc-duk-XXXXXX.js";
  int fd = mkstemps(path, 3);
  if (fd < 0) return false;
  bool written = write(fd, js.data(), js.size()) == ssize_t(js.size());
  close(fd);
  out->clear();
  if (written) {
    std::string command = std::string(kDukPath) + " " + path;   // path made by mkstemps
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out->append(buffer, n);
      pclose(p);
    }
  }
  unlink(path);
  return written;
}
