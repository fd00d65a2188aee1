// Browser: the browser side of one session. It owns the main engine (the window the
// session works in) and the charset converter, and knows the login whose credentials
// and cookie jar go with its fetches and the log its requests are written to.
#pragma once
#include <memory>

#include "common/scratch.h"
#include "mq/core/session_log.h"
#include "mq/core/stop_check.h"
#include "mq/web/site_login.h"
#include "mq/web/web_limits.h"

class FetchWorker;
class HtmlEngine;
struct CharsetCache;

// What a navigating action did: ok is the action's own result; answer is the last
// answer it received (kNoFile when it fetched nothing), of content kind kind; after a
// failure that may be a page that could not be loaded, left for the caller to forget.
struct Visit {
  bool ok = false;
  FileID answer = kNoFile;
  int kind = kContentOther;
  explicit operator bool() const { return ok; }
};

class Browser {
 public:
  // Makes the main engine and the converter; ready() says whether both exist.
  Browser(SiteLogin& login, SessionLog& log);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  bool ready() const { return engine_ && converter_; }
  HtmlEngine* engine() const { return engine_.get(); }
  CharsetCache* converter() const { return converter_; }
  const SiteLogin& login() const { return login_; }
  SessionLog& log() const { return log_; }
  // The account record: its cookie jar goes with every fetch, which sets its time of
  // the last fetch.
  AccountRecord& record() const { return login_.record; }

  // The session owner's stop check, handed to the main engine (and so to the engines
  // made from it): once it says stop, scripts end and no page is fetched.
  void setStopCheck(const StopCheck& check);
  // Whether the session must stop now; the first time it must, a log line says so.
  bool mustStop();

  // The main window's page: the last answer navigated in the main engine or shown in it.
  FileID page = kNoFile;
  // Debug mode: a page taken from the cache is logged too.
  bool logCacheHits = false;
  // Seconds one page fetch may take (FETCH_TIMEOUT).
  int fetchTimeoutSeconds = kDefaultFetchSeconds;
  // The session's fetch tool process, started at the first fetch.
  FetchWorker& fetchWorker();

 private:
  SiteLogin& login_;
  SessionLog& log_;
  std::unique_ptr<HtmlEngine> engine_;
  CharsetCache* converter_ = nullptr;  // owned
  std::unique_ptr<FetchWorker> worker_;
  StopCheck stopCheck_;
  bool stopLogged_ = false;
};
