/*
 * Reads the body section of a fetch answer's file piece by piece: openResultBody takes its bounds
 * from the file's header, and position follows the stream, so that a read stops at the body's end
 * even where the file goes on.
 */
#include "mq/mail/mail_result_body.h"

#include "pgf/fetch_result.h"

bool openResultBody(FileID result, ResultBody* body) {
  body->file = openScratchFile(result, "rb");
  FetchResultHeader header;
  if (!body->file || !readResultHeader(body->file, &header)) return false;
  body->offset = header.offset(kSectionBody);
  body->length = body->offset ? header.length(kSectionBody) : 0;
  // Summed in 64 bits, as two large 32-bit values could wrap round and pass the test.
  if (uint64_t(body->offset) + body->length > openFileSize(body->file)) return false;
  return rewindResultBody(body);
}

bool rewindResultBody(ResultBody* body) {
  body->position = 0;
  return !body->length || std::fseek(body->file, long(body->offset), SEEK_SET) == 0;
}

bool readResultPiece(ResultBody* body, char* out, size_t size, size_t* got) {
  size_t left = body->length - body->position;
  size_t want = left < size ? left : size;
  *got = want ? std::fread(out, 1, want, body->file) : 0;
  body->position += uint32_t(*got);
  return *got == want;
}

bool resultBodyPrefix(ResultBody* body, size_t limit, std::string* out) {
  out->assign(body->length < limit ? body->length : limit, '\0');
  size_t got = 0;
  bool ok = rewindResultBody(body) && readResultPiece(body, out->data(), out->size(), &got);
  // The rewind stands before ok so that it runs after a failed read too.
  return rewindResultBody(body) && ok;
}
