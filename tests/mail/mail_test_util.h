// Small helpers of the mail tests: a writer whose output can be read back.
#pragma once
#include <cstdlib>
#include <string>
#include "common/scratch.h"
#include "mq/mail/mail_writer.h"

// The bytes of a finished mail file (deleted afterwards); empty for 0.
inline std::string takeMail(FileID id) {
  if (!id) return {};
  size_t length = 0;
  char* bytes = readScratchFile(id, &length);
  std::string out(bytes ? bytes : "", bytes ? length : 0);
  std::free(bytes);
  deleteScratchFile(id);
  return out;
}

inline std::string finishAndRead(MailWriter* w) { return takeMail(finishMailWriter(w)); }
