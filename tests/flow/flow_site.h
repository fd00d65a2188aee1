// The demo web-mail site for the flow tests: started on 127.0.0.1 (a free port, or the
// port of an earlier run so that the agent's start URL stays valid), stopped at will.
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

  bool start(const std::string& folder, int wantedPort = 0) {
    const char* source = std::getenv("SOURCE_DIR");
    if (!source) return false;
    std::string script = std::string(source) + "/demo/webmail.py";
    std::string portFile = folder + "/demo.port";
    std::remove(portFile.c_str());
    recordPath = folder + "/demo.record";
    std::string portText = std::to_string(wantedPort);
    pid = fork();
    if (pid == 0) {
      execlp("python3", "python3", script.c_str(), "--port", portText.c_str(), "--port-file",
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
