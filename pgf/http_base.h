// The fetch tool's abstract transport. A pass is: open -> header writes -> endHeaders
// -> body writes -> transact -> close. Every operation reports failure as false.
#pragma once
#include <cstddef>
#include <cstdio>

namespace pgf {

class HttpBase {
 public:
  virtual ~HttpBase() = default;
  virtual bool open(const char* method, const char* url) = 0;
  virtual void close() = 0;                    // handles and scratch files released
  virtual bool appendText(const char* text) = 0;   // to the current block
  virtual bool appendBytes(const void* data, size_t length) = 0;
  virtual bool appendLine(const char* text) = 0;   // text, then CR LF
  virtual bool bodyReady() = 0;                // a block is open for writing
  virtual bool endHeaders() = 0;               // header block done, body block opened
  virtual bool transact(FILE* resultFile) = 0; // send; write the answer as a FetchResult
  virtual void abort() {}                      // safe to call from a signal handler
};

}  // namespace pgf
