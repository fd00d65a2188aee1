// The FetchResult file: the one answer pgf hands to mq.
//
// 56-byte header of 14 little-endian 32-bit words (status, flags, then the lengths and
// the offsets of six sections), followed by the sections. A section is absent when its
// offset is 0. Text sections carry their NUL and their length counts it; the body is
// stored as received. Readers are given an open file and report failure as false/null/0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/scratch.h"

constexpr size_t kResultWords = 14;
constexpr size_t kResultHeaderBytes = 4 * kResultWords;
constexpr uint32_t kResultConvertedFlag = 2;   // set by mq once the body is 16-bit text
constexpr size_t kBodyCopyPiece = 128;

enum ResultSection {
  kSectionHeaders = 0,
  kSectionBody,
  kSectionUrl,
  kSectionCharset,
  kSectionContentType,
  kSectionLocation,
};
constexpr int kResultSectionCount = 6;

struct FetchResultHeader {
  uint32_t words[kResultWords] = {};

  uint32_t status() const { return words[0]; }
  uint32_t flags() const { return words[1]; }
  uint32_t length(ResultSection s) const { return words[2 + s]; }
  uint32_t offset(ResultSection s) const { return words[8 + s]; }
  void setSection(ResultSection s, uint32_t offset, uint32_t length) {
    words[8 + s] = offset;
    words[2 + s] = length;
  }
};

// Readers.
bool readResultHeader(FILE* f, FetchResultHeader* header);
// New buffer of length + 2 bytes: the section and two zero bytes. Null when offset or
// length is 0, the section lies outside the file, or reading fails.
char* readResultSection(FILE* f, uint32_t offset, uint32_t length);
uint32_t resultStatus(FILE* f);                    // 0 when the header cannot be read
char* resultCharset(FILE* f);
char* resultContentType(FILE* f);
char* resultLocation(FILE* f);
char* resultFinalUrl(FILE* f);
char* resultResponseHeaders(FILE* f);
char* resultBody(FILE* f, size_t* length);
// The body as bytes; an answer without body gives an empty text. False when the header
// or a present body cannot be read.
bool resultBodyText(FILE* f, std::string* body);
// Copies the body into a new scratch file; an empty body gives an empty file. 0 on failure
// (the new file is then deleted).
FileID resultBodyToScratch(FILE* f);

// Writer side.
bool writeResultHeader(FILE* f, const FetchResultHeader& header);   // at offset 0
// Appends data at the end of the file and records it as section s. With addNul a NUL
// byte follows and is counted in the length.
bool appendResultSection(FILE* f, FetchResultHeader* header, ResultSection s,
                         const void* data, size_t length, bool addNul);
