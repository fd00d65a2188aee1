// The demo web-mail site (demo/webmail.py) started on 127.0.0.1 with a free port for
// one test, and stopped with it. Every form submission it receives is recorded.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

struct DemoSite {
  pid_t pid = -1;
  int port = 0;
  std::string recordPath;

  // folder: where the port and record files go.
  bool start(const std::string& folder) {
    const char* source = std::getenv("SOURCE_DIR");
    if (!source) return false;
    std::string script = std::string(source) + "/demo/webmail.py";
    std::string portFile = folder + "/demo.port";
    recordPath = folder + "/demo.record";
    pid = fork();
    if (pid == 0) {
      // The site goes with the test, even when the test dies, and keeps its output
      // out of the test's.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) { dup2(devnull, 1); dup2(devnull, 2); }
      execlp("python3", "python3", script.c_str(), "--port", "0", "--port-file",
             portFile.c_str(), "--record", recordPath.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; pid > 0 && i < 200 && !port; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(portFile);
      in >> port;
    }
    return port != 0;
  }
  ~DemoSite() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  std::vector<std::string> records() const {
    std::vector<std::string> lines;
    std::ifstream in(recordPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string lastRecord() const {
    std::vector<std::string> r = records();
    return r.empty() ? std::string() : r.back();
  }
};
