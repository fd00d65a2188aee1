// libFuzzer target: the tokenizer with scripts and forms disabled, over arbitrary
// UTF-16LE input. No crash, hang or leak; the table pass runs on what was parsed.
#include <cstdint>
#include <unistd.h>
#include <cstdlib>
#include <vector>
#include "common/scratch.h"
#include "mq/html/html_parser.h"


char gFolder[] = "/tmp/html-fuzz-XXXXXX";

// The inner document is cut out into a scratch file: give it a private folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(gFolder)) setenv("TMP", gFolder, 1);
  ScratchDir::open("MQTMP");
  std::atexit([] {
    ScratchDir::close();
    rmdir(gFolder);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WChar> text(size / 2 + 1, 0);
  for (size_t i = 0; i + 1 < size; i += 2) text[i / 2] = WChar(data[i] | data[i + 1] << 8);
  NoScriptHost host;
  HtmlDocument doc;
  parseHtmlText(&doc, text.data(), &host);
  runTablePass(&doc);
  return 0;
}
