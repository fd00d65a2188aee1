// Runs a compiled image on a fresh JSVirtualMachine that has a native print(x)
// installed for the run. print writes toText(x) and a line end to the output; the
// machine's reports are collected one line each.
#pragma once
#include <string>

struct ScriptRun {
  bool ok = false;        // linking and the run succeeded
  std::string output;     // what print wrote
  std::string reports;    // one line per report of the machine
};

ScriptRun runImageFile(const std::string& imagePath);
