// The engine's error reporter: script machine errors as lines of the session log.
#include <cstdio>
#include <string>
#include "mq/core/session_log.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_limits.h"
#include "mq/script/js_constants.h"

namespace {

// Shared first line of most error reports: the error name, then the program counter as at least
// eight hex digits.
const WChar kAt[] = u"%s at %08x";

// Gives the log name of a code, or null for one not listed. Each code that report() logs through
// kAt is listed here, so a code added to those cases needs a name here too, or null would reach
// the "%s".
const WChar* errorName(int code) {
  switch (code) {
    case JSVM_ERR_INVALID_INDEX: return u"JSVM_ERR_INVALID_INDEX";
    case JSVM_ERR_INVALID_OPERAND: return u"JSVM_ERR_INVALID_OPERAND";
    case JSVM_ERR_NOT_INITIALIZED: return u"JSVM_ERR_NOT_INITIALIZED";
    case JSVM_ERR_OUT_OF_ADDRESS: return u"JSVM_ERR_OUT_OF_ADDRESS";
    case JSVM_ERR_RUNNING_AT_GLOBAL: return u"JSVM_ERR_RUNNING_AT_GLOBAL";
    case JSVM_ERR_SHORT_OF_MEMORY: return u"JSVM_ERR_SHORT_OF_MEMORY";
    case JSVM_ERR_STACK_NOT_PREPARED: return u"JSVM_ERR_STACK_NOT_PREPARED";
    case JSVM_ERR_TIMEOUT: return u"JSVM_ERR_TIMEOUT";
    case JSVM_ERR_STOPPED: return u"JSVM_ERR_STOPPED";
    case JSVM_ERR_UNKNOWN_OPCODE: return u"JSVM_ERR_UNKNOWN_OPCODE";
    case JSVM_ERR_MEMBER_NOT_FOUND: return u"JSVM_ERR_MEMBER_NOT_FOUND";
    default: return nullptr;
  }
}

// "| Code =" and up to 16 bytes from pc, an extra space before the ninth; nothing
// when pc lies outside the loaded code.
void logCodeDump(const HtmlEngine* e) {
  const JSImage* image = e->currentImage;
  // Leaving here when pc is at or past codeSize keeps the reads below inside the code and means
  // that at least one byte is printed.
  if (!image || !image->code || e->pc >= image->codeSize) return;
  std::u16string line = u"| Code =";
  // The dump is cut at the end of the code: with codeSize 100 and pc 90, 90 + 16 is past the end,
  // so end is 100 and ten bytes are shown.
  uint32_t end = e->pc + kCodeDumpBytes < image->codeSize ? e->pc + kCodeDumpBytes : image->codeSize;
  for (uint32_t at = e->pc; at < end; ++at) {
    // Room for two hex digits and the terminator; the digits are ASCII, so each widens to a WChar
    // by a plain cast.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", image->code[at]);
    if (at - e->pc == kCodeDumpBytes / 2) line += u' ';
    line += u' ';
    line += WChar(hex[0]);
    line += WChar(hex[1]);
  }
  logLine(e->logPath, LogLevel::kError, u"%s", {line.c_str()});
}

// Which script on which page a time-out or a stop ended, and why.
void logEndedScript(const HtmlEngine* e, int code) {
  // An empty runningScript stands for code that did not come from a named script, so the log line
  // says that instead of showing a blank.
  const WChar* script = e->runningScript.empty() ? u"a handler or javascript: link"
                                                 : e->runningScript.c_str();
  const WChar* page = e->pageUrl ? e->pageUrl : u"(no page)";
  if (code == JSVM_ERR_TIMEOUT) {
    logLine(e->logPath, LogLevel::kError,
            u"| Ended after the %d s limit (SCRIPT_TIMEOUT): %s, line %d, on %s",
            {long(e->runLimitSeconds), script, long(e->line), page});
  } else {
    // Taken for every code but the time-out; report() calls this only for JSVM_ERR_TIMEOUT and
    // JSVM_ERR_STOPPED.
    logLine(e->logPath, LogLevel::kError,
            u"| Ended because the POP3 client has gone or mq is stopping: %s, line %d, on %s",
            {script, long(e->line), page});
  }
}

}  // namespace

// Logs one event according to its code, taking the place from the engine's current pc and line, so
// it must be called before these move on. For most codes count only tells, by being nonzero, that
// text or number carries a detail.
int HtmlEngine::report(int code, int count, const WChar* text, int64_t number) {
  const long at = long(pc);
  const long detail = long(number);
  const bool withDetail = count != 0;
  switch (code) {
    case JSVM_ERR_INVALID_INDEX:
      logLine(logPath, LogLevel::kError, kAt, {errorName(code), at});
      if (withDetail) logLine(logPath, LogLevel::kError, u"| Index=%08x", {detail});
      break;
    case JSVM_ERR_NOT_INITIALIZED:
      logLine(logPath, LogLevel::kError, kAt, {errorName(code), at});
      // Reads the same pc as the line above, so the bytes shown start at the logged address.
      logCodeDump(this);
      if (withDetail) {
        logLine(logPath, LogLevel::kError, u"| Line = %d", {long(line)});
        logLine(logPath, LogLevel::kError, u"| Index= %08x", {detail});
      }
      break;
    case JSVM_ERR_INVALID_OPERAND:
    case JSVM_ERR_OUT_OF_ADDRESS:
    case JSVM_ERR_RUNNING_AT_GLOBAL:
    case JSVM_ERR_SHORT_OF_MEMORY:
    case JSVM_ERR_STACK_NOT_PREPARED:
    case JSVM_ERR_UNKNOWN_OPCODE:
      logLine(logPath, LogLevel::kError, kAt, {errorName(code), at});
      break;
    case JSVM_ERR_TIMEOUT:
    case JSVM_ERR_STOPPED:
      logLine(logPath, LogLevel::kError, kAt, {errorName(code), at});
      logEndedScript(this, code);
      break;
    case JSVM_ERR_LINK:
      // Link and runtime errors go out at info level and without an address, unlike the machine
      // errors above.
      logLine(logPath, LogLevel::kInfo, u"JSVM_ERR_LINK");
      // The hook is optional and runs only when there is a script text to hand over.
      if (withDetail && text && keepFailedScript) keepFailedScript(this, text);
      break;
    case JSVM_ERR_RUNTIME:
      logLine(logPath, LogLevel::kInfo, u"JSVM_ERR_RUNTIME");
      break;
    case JSVM_ERR_MEMBER_NOT_FOUND:
      logLine(logPath, LogLevel::kError, kAt, {errorName(code), at});
      if (withDetail && text) logLine(logPath, LogLevel::kError, u"| Name=%s", {text});
      break;
    case JSVM_ERR_COMPILE_TIMEOUT:
      logLine(logPath, LogLevel::kError,
              u"The script compiler did not finish within %d seconds and was ended: `%s'",
              {long(kCompilerTimeoutMs / 1000), text});
      break;
    case JSVM_INFO_COMPILE:
      if (withDetail && text) logLine(logPath, LogLevel::kInfo, u"Linking `%s'", {text});
      break;
    // An unlisted code logs nothing, yet the result is still 1, so the return value does not tell
    // whether anything was written.
    default:
      break;
  }
  return 1;
}
