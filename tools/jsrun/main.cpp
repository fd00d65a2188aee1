// jsrun FILE: a developer's script runner. FILE is UTF-8 JavaScript; it is compiled
// by the installation's exe/sxc and run with a native print(x). Output goes to
// standard output, the machine's reports to standard error. Exit 0 when both the
// compile and the run succeeded.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "common/process.h"
#include "platform/files.h"
#include "tools/jsrun/script_runner.h"
#include "tools/jsrun/utf8.h"

#ifndef JSRUN_DEFAULT_DIST
// Used when neither --dist nor a non-empty DIST names the installation; the build may define
// another.
#define JSRUN_DEFAULT_DIST "."
#endif

namespace {

// 8 MiB (8388608 bytes), measured on the UTF-8 input before it is converted to UTF-16.
constexpr size_t kMaxScriptBytes = 8u << 20;

int usage() {
  std::fputs("usage: jsrun [--dist=INSTALLATION_FOLDER] FILE\n", stderr);
  return 2;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  int fd = platform::createExclusive(path);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  // A short write counts as failure; close stands first in the expression so that the descriptor
  // is closed even then.
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dist;
  if (const char* env = std::getenv("DIST")) dist = env;
  if (dist.empty()) dist = JSRUN_DEFAULT_DIST;
  const char* file = nullptr;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a.rfind("--dist=", 0) == 0) dist = a.substr(7);
    else if (!file && a.size() > 0 && a[0] != '-') file = argv[i];
    else return usage();
  }
  if (!file) return usage();

  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // An empty script passes: copying nothing sets the fail bit on text, not on in, so the first
  // test catches a file that could not be opened.
  if (!in || text.str().size() > kMaxScriptBytes) {
    std::fprintf(stderr, "jsrun: cannot read %s\n", file);
    return 1;
  }
  std::string source = utf8ToUtf16le(text.str());

  std::string dir = platform::tempDirectory() + "/jsrun-" + std::to_string(getpid());
  if (!platform::ensurePrivateDirectory(dir)) {
    std::fprintf(stderr, "jsrun: cannot create %s\n", dir.c_str());
    return 1;
  }
  std::string src = dir + "/source.js16", out = dir + "/image.bin";
  // Stays 1 unless the script runs successfully, so a failed write, start or compile falls through
  // to the removal below instead of returning. Both files must go before rmdir, which takes only
  // an empty folder.
  int code = 1;
  if (!writeFile(src, source) || !writeFile(out, "")) {
    std::fprintf(stderr, "jsrun: cannot write into %s\n", dir.c_str());
  } else {
    int exitCode = 0;
    std::vector<std::string> command = {dist + "/exe/sxc", "--silent", "--src=" + src,
                                        "--out=" + out};
    if (!runProcess(command, &exitCode)) {
      std::fprintf(stderr, "jsrun: cannot start %s\n", command[0].c_str());
    } else if (exitCode == 0) {
      ScriptRun run = runImageFile(out);
      // Written by length, so zero bytes in the script's output survive.
      std::fwrite(run.output.data(), 1, run.output.size(), stdout);
      std::fputs(run.reports.c_str(), stderr);
      code = run.ok ? 0 : 1;
    }
  }
  ::unlink(src.c_str());
  ::unlink(out.c_str());
  ::rmdir(dir.c_str());
  return code;
}
