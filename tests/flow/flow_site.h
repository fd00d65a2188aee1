// A test site for the flow tests, by default the demo web-mail: a python script of the
// source tree started on 127.0.0.1 (a free port, or the port of an earlier run so that
// the agent's start URL stays valid) that records each request, stopped at will.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

struct FlowSite {
  pid_t pid = -1;
  int port = 0;
  std::string recordPath;

  // script: the site's path in the source tree; its port and record files are named
  // after stem in folder.
  bool start(const std::string& folder, int wantedPort = 0,
             const std::string& script = "demo/webmail.py", const std::string& stem = "demo") {
    const char* source = std::getenv("SOURCE_DIR");
    if (!source) return false;
    std::string path = std::string(source) + "/" + script;
    std::string portFile = folder + "/" + stem + ".port";
    std::remove(portFile.c_str());
    recordPath = folder + "/" + stem + ".record";
    std::string portText = std::to_string(wantedPort);
    pid = fork();
    if (pid == 0) {
      execlp("python3", "python3", path.c_str(), "--port", portText.c_str(), "--port-file",
             portFile.c_str(), "--record", recordPath.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    port = 0;
    for (int i = 0; pid > 0 && i < 200 && !port; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(portFile);
      in >> port;
    }
    return port != 0;
  }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
  ~FlowSite() { stop(); }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  std::vector<std::string> records() const {
    std::vector<std::string> lines;
    std::ifstream in(recordPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};
