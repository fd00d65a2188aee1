#include "mq/web/browser.h"

#include <new>

#include "mq/html/html_engine.h"
#include "mq/text/charset_cache.h"
#include "mq/web/page_navigation.h"

Browser::Browser(SiteLogin& login, SessionLog& log) : login_(login), log_(log) {
  converter_ = createCharsetCache();
  engine_.reset(new (std::nothrow) HtmlEngine);
  if (engine_ && !engine_->constructed) engine_.reset();
  if (!engine_) return;
  engine_->agentContext = this;
  engine_->fetch = fetchScript;
}

Browser::~Browser() {
  engine_.reset();
  destroyCharsetCache(converter_);
}
