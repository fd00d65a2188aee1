#include "mq/web/fetch_worker.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "mq/web/web_limits.h"
#include "pgf/worker_frame.h"

namespace {

long long nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// A dead reader must give EPIPE, not a SIGPIPE to a process that may not ignore it.
bool writeAll(int fd, const std::string& data) {
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  size_t at = 0;
  bool ok = true;
  while (ok && at < data.size()) {
    ssize_t w = ::write(fd, data.data() + at, data.size() - at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else at += size_t(w);
  }
  if (!ok && errno == EPIPE) {
    timespec none{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

enum class Read { kDone, kEnd, kTimeout };

// n bytes from fd by the monotonic deadline.
Read readBy(int fd, unsigned char* out, size_t n, long long deadline) {
  size_t got = 0;
  while (got < n) {
    long long left = deadline - nowMs();
    if (left <= 0) return Read::kTimeout;
    pollfd p{fd, POLLIN, 0};
    int rc = ::poll(&p, 1, int(left > 1000000 ? 1000000 : left));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return Read::kEnd;
    if (rc == 0) continue;
    ssize_t r = ::read(fd, out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return Read::kEnd;
    got += size_t(r);
  }
  return Read::kDone;
}

}  // namespace

bool FetchWorker::start() {
  pid_ = platform::spawnPipedChild(program_, {}, &toWorker_, &fromWorker_);
  if (pid_ < 0) return false;
  ++starts_;
  return true;
}

bool FetchWorker::alive() {
  if (pid_ < 0) return false;
  int code = 0;
  if (!platform::waitChild(pid_, &code, 0)) return true;
  pid_ = -1;
  closePipes();
  return false;
}

void FetchWorker::closePipes() {
  if (toWorker_ >= 0) ::close(toWorker_);
  if (fromWorker_ >= 0) ::close(fromWorker_);
  toWorker_ = fromWorker_ = -1;
}

// SIGTERM first, so that the tool aborts its transfer and removes its scratch folder;
// SIGKILL when it has not ended within a moment.
void FetchWorker::kill() {
  if (pid_ < 0) return;
  closePipes();
  ::kill(pid_, SIGTERM);
  reap();
}

void FetchWorker::reap() {
  int code = 0;
  if (!platform::waitChild(pid_, &code, kWorkerExitMs)) {
    ::kill(pid_, SIGKILL);
    platform::waitChild(pid_, &code, -1);
  }
  pid_ = -1;
}

void FetchWorker::stop() {
  if (pid_ < 0) return;
  closePipes();  // end of input: the worker ends after its request
  reap();
}

WorkerAnswer FetchWorker::run(const FetchCommand& command, int limitMs) {
  WorkerAnswer answer;
  long long deadline = nowMs() + limitMs;
  std::string frame = pgf::encodeRequest({command.argv, command.environment});
  if (frame.empty()) return answer;
  bool sent = false;
  // A worker that died while idle got nothing of this request: a fresh one may take it.
  for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
    if (!alive() && !start()) break;
    sent = writeAll(toWorker_, frame);
    if (!sent) kill();
  }
  explicit_bzero(frame.data(), frame.size());
  if (!sent) return answer;
  unsigned char bytes[4];
  Read read = readBy(fromWorker_, bytes, sizeof bytes, deadline);
  if (read == Read::kDone) {
    answer.outcome = WorkerOutcome::kAnswered;
    answer.exitCode = pgf::decodeAnswer(bytes);
    return answer;
  }
  answer.outcome = read == Read::kTimeout ? WorkerOutcome::kTimedOut : WorkerOutcome::kDied;
  kill();
  return answer;
}
