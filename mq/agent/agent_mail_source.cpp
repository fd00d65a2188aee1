#include "mq/agent/agent_mail_source.h"

#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/core/app.h"
#include "mq/html/html_engine.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"

namespace {

// The answer of an engine action; an action that fetched nothing (a script link doing
// nothing) gives no answer. A failed action forgets what it fetched on the way.
bool answerOf(AgentSession& s, const Visit& visit, MailAnswer* answer) {
  if (!visit) forgetAnswer(s, visit.answer);
  if (!visit || !visit.answer) return false;
  answer->result = visit.answer;
  answer->html = visit.kind == kContentHtml;
  return true;
}

bool fetchedAnswer(Browser& b, HtmlEngine* e, const WChar* url, MailAnswer* answer) {
  FileID file = kNoFile;
  if (!fetchFor(b, e, url, &file)) return false;
  answer->result = file;
  answer->html = contentKind(file) == kContentHtml;
  return true;
}

}  // namespace

const HtmlDocument* AgentMailSource::page() { return &page_->doc; }
const WChar* AgentMailSource::pageUrl() { return page_->pageUrl; }
const char* AgentMailSource::pageCharset() { return page_->charset; }
const Regex* AgentMailSource::pattern(DictionarySlot slot) { return s_.site.pattern(slot); }
const Regex* AgentMailSource::attachPagePattern() { return s_.site.attachPagePattern.get(); }
const Regex* AgentMailSource::htmlBodyPattern() { return s_.site.htmlBodyPattern.get(); }
CharsetCache* AgentMailSource::converter() { return s_.browser.converter(); }
const char* AgentMailSource::versionText() { return App::versionText(); }
void AgentMailSource::report(MessageKey key) { s_.log.report(key); }
// The line only: a mail that failed says nothing against the site's login, which stays
// good for a quick login.
void AgentMailSource::logError(const WChar* format, std::initializer_list<LogArg> args) {
  logLine(s_.log.path, LogLevel::kError, format, args);
}

void AgentMailSource::logInfo(const WChar* format, std::initializer_list<LogArg> args) {
  logLine(s_.log.path, LogLevel::kInfo, format, args);
}

std::u16string AgentMailSource::loggableUrl(const std::u16string& url) {
  return maskUrlSecrets(url.c_str(), s_.site.password, {});
}

bool AgentMailSource::fetch(const WChar* url, MailAnswer* answer) {
  return fetchedAnswer(s_.browser, page_, url, answer);
}

void AgentMailSource::forget(FileID result) { forgetAnswer(s_, result); }

bool AgentMailSource::followPageLink(int32_t node) {
  Visit visit = followLink(s_.browser, page_, node);
  // The engine's page is forgotten with the download; an answer it did not take is not.
  if (!visit && visit.answer != page_->pageResult) forgetAnswer(s_, visit.answer);
  return bool(visit);
}

bool AgentMailSource::openChild() {
  closeChild();
  child_ = createChildEngine(page_);
  return child_ != nullptr;
}

void AgentMailSource::closeChild() {
  delete child_;
  child_ = nullptr;
}

bool AgentMailSource::followIntoChild(int32_t node, bool fromChild, MailAnswer* answer) {
  if (!child_) return false;
  return answerOf(s_, followLinkInto(s_.browser, child_, fromChild ? child_ : page_, node), answer);
}

const HtmlDocument* AgentMailSource::loadIntoChild(const MailAnswer& answer) {
  if (!child_ || !answer.result) return nullptr;
  // Following a link already loaded an HTML answer; anything else is loaded here.
  bool loaded = child_->pageResult == answer.result ||
                (convertToText(s_.browser, nullptr, answer.result) &&
                 showFile(s_.browser, child_, answer.result));
  forgetAnswer(s_, answer.result);
  return loaded ? &child_->doc : nullptr;
}

bool AgentMailSource::clickInChild(int32_t node, MailAnswer* answer) {
  if (!child_) return false;
  return answerOf(s_, clickElement(s_.browser, child_, node), answer);
}

bool AgentMailSource::fetchChildFrame(const WChar* url, MailAnswer* answer) {
  if (!child_) return false;
  WStringPtr resolved(resolveInDocument(&child_->doc, child_->pageUrl, url));
  return resolved && fetchedAnswer(s_.browser, child_, resolved.get(), answer);
}
