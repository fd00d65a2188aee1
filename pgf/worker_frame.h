// The pipe between mq and a fetch tool serving many requests ("pgf --worker").
//
// A request is one argument vector, exactly as the one-shot command line would be, and
// the variables its "env:NAME" values name: u32 count, then each argument as u32 length
// and bytes; u32 count, then each variable as name and value, each u32 length and bytes.
// Numbers are little-endian. The answer is the one-shot exit code as a u32. Secrets
// travel only on the pipe, never in an argument vector another process could read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace pgf {

constexpr size_t kMaxFrameArgs = 64;
constexpr size_t kMaxFrameVariables = 8;
constexpr size_t kMaxFrameString = 8192;    // one argument, name or value
constexpr size_t kMaxFrameBytes = 64 * 1024;
constexpr const char* kWorkerOption = "--worker";

struct WorkerRequest {
  std::vector<std::string> argv;
  platform::EnvironmentList variables;
};

// The bytes of one request; empty when it breaks a bound above.
std::string encodeRequest(const WorkerRequest& request);

enum class FrameRead { kOk, kEnd, kBad };
// Reads one request from fd. kEnd at a clean end of input (or when stop() holds after an
// interrupted read); kBad for a broken or oversized frame, after which the stream is lost.
FrameRead readRequest(int fd, WorkerRequest* request, bool (*stop)());

// The answer: four bytes of exitCode.
void encodeAnswer(int exitCode, unsigned char out[4]);
int decodeAnswer(const unsigned char in[4]);

}  // namespace pgf
