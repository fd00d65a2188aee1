// The demo messages: web-mail pages as a site shows them, the answers behind their
// links, and what the composed mail must hold. Shared by the unit tests and the driver
// whose mails are read back by Python's email package.
#pragma once
#include <string>
#include <utility>
#include <vector>

class FixtureSource;

struct DemoAttachment {
  std::string name;   // UTF-8
  std::string bytes;
};

// A forwarded mail among the attachments: its part's file name and inner fields (UTF-8).
struct DemoMessage {
  std::string name, subject, from;
};

struct DemoCase {
  std::string name;
  bool needsTables = false;     // the Japanese charset tables must exist
  std::string subject, from, date;  // decoded header values (UTF-8)
  std::string textBody;         // text/plain part (UTF-8), empty when none is checked
  std::string htmlContains;     // a piece of the text/html part, empty without one
  std::string htmlCharset;      // the text/html part's charset label
  bool multipart = false;
  std::vector<DemoAttachment> attachments;
  std::vector<DemoMessage> messages;
};

// The names of all demo cases, in order.
std::vector<std::string> demoCaseNames();
// Loads the case into source (page, answers, patterns) and returns its expectations.
DemoCase loadDemoCase(const std::string& name, FixtureSource* source);
// The unique id the demo messages are composed with.
constexpr unsigned kDemoId1 = 0x0badf00d, kDemoId2 = 0xC0FFEE;
