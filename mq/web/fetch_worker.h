// FetchWorker: the one fetch tool process of a session ("pgf --worker"), started at its
// first request, started again after it died, and ended with the session. Every request
// waits at most its limit; a worker that overruns it is killed.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "mq/web/fetch_command.h"

enum class WorkerOutcome {
  kAnswered,    // exitCode is the tool's answer
  kNotStarted,  // the program could not be started
  kDied,        // it ended before it answered (the request may have been sent)
  kTimedOut,    // no answer within the limit: killed
};

struct WorkerAnswer {
  WorkerOutcome outcome = WorkerOutcome::kNotStarted;
  int exitCode = 1;
};

class FetchWorker {
 public:
  // program: the argument vector that starts the worker.
  explicit FetchWorker(std::vector<std::string> program) : program_(std::move(program)) {}
  ~FetchWorker() { stop(); }
  FetchWorker(const FetchWorker&) = delete;
  FetchWorker& operator=(const FetchWorker&) = delete;

  // Sends the command (its argv and secret variables, never another process's argv)
  // and waits at most limitMs for the answer. A worker found dead before the request is
  // restarted first; one that dies during it is not asked again for this request,
  // since the site may have received it.
  WorkerAnswer run(const FetchCommand& command, int limitMs);
  // Ends the worker: end of input, then SIGKILL if it has not ended within a moment.
  // (An overrun request gets SIGTERM first, then SIGKILL the same way.)
  void stop();
  pid_t pid() const { return pid_; }
  int starts() const { return starts_; }

 private:
  bool start();
  bool alive();
  void kill();
  void reap();
  void closePipes();

  std::vector<std::string> program_;
  pid_t pid_ = -1;
  int toWorker_ = -1, fromWorker_ = -1;
  int starts_ = 0;
};
