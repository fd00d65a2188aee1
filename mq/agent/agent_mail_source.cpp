#include "mq/agent/agent_mail_source.h"

#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/page_fetch.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/agent/url_resolve.h"
#include "mq/html/html_engine.h"
#include "mq/shell/app.h"

const HtmlDocument* AgentMailSource::page() { return &page_->doc; }
const WChar* AgentMailSource::pageUrl() { return page_->pageUrl; }
const char* AgentMailSource::pageCharset() { return page_->charset; }
const Regex* AgentMailSource::pattern(DictionarySlot slot) { return s_->pattern(slot); }
const Regex* AgentMailSource::attachPagePattern() { return s_->attachPagePattern; }
const Regex* AgentMailSource::htmlBodyPattern() { return s_->htmlBodyPattern; }
CharsetCache* AgentMailSource::converter() { return s_->converter; }
const char* AgentMailSource::versionText() { return App::versionText(); }
void AgentMailSource::report(const char* key) { s_->report(key); }

bool AgentMailSource::fetch(const WChar* url, MailAnswer* answer) {
  FileID file = kNoFile;
  if (!::fetch(s_, page_, "GET", url, kNoFile, kNoFile, &file)) return false;
  answer->result = file;
  answer->html = contentKind(file) == kContentHtml;
  return true;
}

void AgentMailSource::forget(FileID result) { forgetAnswer(s_, result); }

bool AgentMailSource::followPageLink(int32_t node) { return followLink(s_, page_, node); }

bool AgentMailSource::openChild() {
  closeChild();
  child_ = createChildEngine(page_);
  return child_ != nullptr;
}

void AgentMailSource::closeChild() {
  delete child_;
  child_ = nullptr;
}

// Navigation leaves its last answer as the session's current page; an action that
// fetched nothing (a script link doing nothing) gives no answer.
bool AgentMailSource::answerOf(bool acted, MailAnswer* answer) {
  if (!acted || !s_->currentPage) return false;
  answer->result = s_->currentPage;
  answer->html = s_->lastContentKind == kContentHtml;
  return true;
}

bool AgentMailSource::followIntoChild(int32_t node, bool fromChild, MailAnswer* answer) {
  if (!child_) return false;
  FileID before = s_->currentPage;
  s_->currentPage = kNoFile;
  bool ok = answerOf(followLinkInto(s_, child_, fromChild ? child_ : page_, node), answer);
  if (!ok) s_->currentPage = before;
  return ok;
}

const HtmlDocument* AgentMailSource::loadIntoChild(const MailAnswer& answer) {
  if (!child_ || !answer.result) return nullptr;
  // Following a link already loaded an HTML answer; anything else is loaded here.
  bool loaded = child_->pageResult == answer.result ||
                (convertToText(s_, nullptr, answer.result) && showFile(s_, child_, answer.result));
  forgetAnswer(s_, answer.result);
  return loaded ? &child_->doc : nullptr;
}

bool AgentMailSource::clickInChild(int32_t node, MailAnswer* answer) {
  if (!child_) return false;
  FileID before = s_->currentPage;
  s_->currentPage = kNoFile;
  bool ok = answerOf(clickElement(s_, child_, node), answer);
  if (!ok) s_->currentPage = before;
  return ok;
}

bool AgentMailSource::fetchChildFrame(const WChar* url, MailAnswer* answer) {
  if (!child_) return false;
  WStringPtr resolved(resolveUrl(child_->pageUrl, url));
  FileID file = kNoFile;
  if (!resolved || !::fetch(s_, child_, "GET", resolved.get(), kNoFile, kNoFile, &file))
    return false;
  answer->result = file;
  answer->html = contentKind(file) == kContentHtml;
  return true;
}
