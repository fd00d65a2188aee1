/*
 * Sets up and tears down what one session browses with: the main engine, the charset converter
 * and, on demand, the fetch worker. The engine gets a pointer back to this object, so the Browser
 * must outlive it.
 */
#include "mq/web/browser.h"

#include <new>

#include "mq/core/program_paths.h"
#include "mq/core/app.h"
#include "mq/html/html_engine.h"
#include "mq/text/charset_cache.h"
#include "mq/web/fetch_worker.h"
#include "mq/web/page_navigation.h"
#include "pgf/worker_frame.h"

Browser::Browser(SiteLogin& login, SessionLog& log) : login_(login), log_(log) {
  converter_ = createCharsetCache();
  engine_.reset(new (std::nothrow) HtmlEngine);
  // An engine that did not finish its own setup is dropped, which makes ready() false.
  if (engine_ && !engine_->constructed) engine_.reset();
  if (!engine_) return;
  engine_->agentContext = this;
  engine_->fetch = fetchScript;
  engine_->runLimitSeconds = App::scriptTimeLimit();
}

void Browser::setStopCheck(const StopCheck& check) {
  stopCheck_ = check;
  if (engine_) engine_->stopCheck = check;
}

bool Browser::mustStop() {
  if (!stopCheck_()) return false;
  if (!stopLogged_) log_.info(u"The POP3 client has gone or mq is stopping: no more pages");
  stopLogged_ = true;
  return true;
}

Browser::~Browser() {
  // The engine goes first, while the worker and the converter still exist.
  engine_.reset();
  worker_.reset();
  destroyCharsetCache(converter_);
}

FetchWorker& Browser::fetchWorker() {
  if (!worker_)
    worker_ = std::make_unique<FetchWorker>(
        std::vector<std::string>{shippedPath(kFetchToolPath), pgf::kWorkerOption});
  return *worker_;
}
