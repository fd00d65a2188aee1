// A fetch answer's body read in fixed-size pieces, so that no mail part ever needs the
// whole body in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include "common/scratch.h"

struct ResultBody {
  FILE* file = nullptr;       // the FetchResult file, open for reading
  uint32_t offset = 0;        // of the body section
  uint32_t length = 0;        // of the body; 0 for an answer without one
  uint32_t position = 0;      // bytes of the body read so far

  ResultBody() = default;
  ResultBody(const ResultBody&) = delete;
  ResultBody& operator=(const ResultBody&) = delete;
  ~ResultBody() {
    if (file) std::fclose(file);
  }
};

// Opens the answer and places the reader at its body's start; false when the file or
// its header cannot be read or the body lies outside the file.
bool openResultBody(FileID result, ResultBody* body);
// Back to the body's start.
bool rewindResultBody(ResultBody* body);
// Reads the next up to size bytes; the count, 0 at the end. False when a read fails.
bool readResultPiece(ResultBody* body, char* out, size_t size, size_t* got);
// The body's first up to limit bytes, the reader left at the start; false on failure.
bool resultBodyPrefix(ResultBody* body, size_t limit, std::string* out);
