// A settings server started in-process in a fresh folder that holds its own small
// templates, and a plain socket client that sends one request and reads the answer.
#pragma once
#include <gtest/gtest.h>

#include <string>

class SettingsServerTest : public ::testing::Test {
 public:
  // The body after the header block.
  static std::string bodyOf(const std::string& answer);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the folder (for example "html/x.htm").
  void writeFile(const std::string& name, const std::string& content);
  std::string readFile(const std::string& name);

  // The whole answer; empty when the server closed without one.
  std::string exchange(const std::string& raw);
  std::string get(const std::string& path, const std::string& headers = "");
  std::string post(const std::string& path, const std::string& body,
                   const std::string& headers = "");
  std::string host() const;
  int port = 0;
  std::string dir;
  std::string oldDir;
};

// Connects to 127.0.0.1:port; -1 on failure.
int connectLoopback(int port);
// A port nobody listens on at the moment (the system picks it).
int freePort();
// Reads until the peer closes or timeoutMs passes.
std::string readAll(int fd, int timeoutMs);
