#include "mq/web/fetch_worker.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Answers one request with exit code 0, then ends: every request needs a fresh worker.
const std::vector<std::string> kAnswersOnce = {
    "/bin/sh", "-c", "head -c 1 >/dev/null; printf '\\000\\000\\000\\000'"};
// Reads every request and keeps its answer pipe open, but never answers.
const std::vector<std::string> kNeverAnswers = {"/bin/sh", "-c", "exec cat 3>&1 >/dev/null"};
const std::vector<std::string> kDiesAtOnce = {"/bin/sh", "-c", "head -c 1 >/dev/null; exit 3"};

FetchCommand command() {
  FetchCommand c;
  c.argv = {"exe/pgf", "--url=http://127.0.0.1:1/", "--out=/nonexistent"};
  c.environment = {{"BRISOMEL_FETCH_PASSWORD", "secret"}};
  return c;
}

double seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

TEST(FetchWorker, ADeadWorkerIsStartedAgain) {
  FetchWorker worker(kAnswersOnce);
  for (int i = 1; i <= 3; ++i) {
    WorkerAnswer a = worker.run(command(), 10000);
    EXPECT_EQ(a.outcome, WorkerOutcome::kAnswered) << i;
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(worker.starts(), i);
    usleep(200000);  // it has ended by the next request
  }
}

TEST(FetchWorker, ARequestPastItsLimitKillsTheWorker) {
  FetchWorker worker(kNeverAnswers);
  double start = seconds();
  WorkerAnswer a = worker.run(command(), 300);
  EXPECT_EQ(a.outcome, WorkerOutcome::kTimedOut);
  EXPECT_LT(seconds() - start, 5.0);
  EXPECT_EQ(worker.pid(), -1);
  a = worker.run(command(), 300);  // the next request gets a fresh worker
  EXPECT_EQ(a.outcome, WorkerOutcome::kTimedOut);
  EXPECT_EQ(worker.starts(), 2);
}

TEST(FetchWorker, DeathDuringARequestAndAProgramThatCannotStart) {
  FetchWorker dying(kDiesAtOnce);
  EXPECT_EQ(dying.run(command(), 10000).outcome, WorkerOutcome::kDied);
  EXPECT_EQ(dying.starts(), 1);   // not asked again: the site may have had the request
  FetchWorker missing({"/nonexistent/pgf", "--worker"});
  EXPECT_EQ(missing.run(command(), 1000).outcome, WorkerOutcome::kNotStarted);
}

TEST(FetchWorker, StopEndsTheWorker) {
  FetchWorker worker(kNeverAnswers);
  worker.run(command(), 50);
  worker.run(command(), 50);
  ASSERT_EQ(worker.starts(), 2);
  FetchWorker idle({"/bin/sh", "-c", "exec sleep 30"});
  EXPECT_EQ(idle.run(command(), 50).outcome, WorkerOutcome::kTimedOut);
  FetchWorker waiting(kNeverAnswers);
  // Sent, then stopped before any answer: end of input ends it at once.
  EXPECT_EQ(waiting.run(command(), 20).outcome, WorkerOutcome::kTimedOut);
  waiting.stop();
  EXPECT_EQ(waiting.pid(), -1);
}

}  // namespace
