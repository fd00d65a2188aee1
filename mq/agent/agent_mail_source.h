// MailSource on a real agent session: the message page is the page of an engine of
// the session (a child of the main engine during a download), answers come through
// the session's fetching, attachment pages load into a child of that engine.
#pragma once
#include "mq/mail/mail_source.h"

class AgentSession;
class HtmlEngine;

class AgentMailSource : public MailSource {
 public:
  // page: the engine that shows the message page; neither is owned.
  AgentMailSource(AgentSession& session, HtmlEngine* page) : s_(session), page_(page) {}
  ~AgentMailSource() override { closeChild(); }
  AgentMailSource(const AgentMailSource&) = delete;
  AgentMailSource& operator=(const AgentMailSource&) = delete;

  const HtmlDocument* page() override;
  const WChar* pageUrl() override;
  const char* pageCharset() override;
  const Regex* pattern(DictionarySlot slot) override;
  const Regex* attachPagePattern() override;
  const Regex* htmlBodyPattern() override;
  CharsetCache* converter() override;
  const char* versionText() override;
  void report(MessageKey key) override;
  void logError(const WChar* format, std::initializer_list<LogArg> args) override;
  void logInfo(const WChar* format, std::initializer_list<LogArg> args) override;
  std::u16string loggableUrl(const std::u16string& url) override;

  bool fetch(const WChar* url, MailAnswer* answer) override;
  void forget(FileID result) override;
  bool followPageLink(int32_t node) override;

  bool openChild() override;
  void closeChild() override;
  bool followIntoChild(int32_t node, bool fromChild, MailAnswer* answer) override;
  const HtmlDocument* loadIntoChild(const MailAnswer& answer) override;
  bool clickInChild(int32_t node, MailAnswer* answer) override;
  bool fetchChildFrame(const WChar* url, MailAnswer* answer) override;

 private:
  AgentSession& s_;
  HtmlEngine* page_;
  HtmlEngine* child_ = nullptr;
};
