// Downloading one message: its link on the list page is followed into a child engine,
// whose page is composed into a mail file.
#include <memory>

#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_mail_source.h"
#include "mq/agent/agent_session.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_compose.h"
#include "mq/mail/mail_raw.h"
#include "mq/mail/mail_show_all.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"

namespace {

std::u16string shownUrl(const AgentSession& s, const WChar* url) {
  return url ? maskUrlSecrets(url, s.site.password, {}) : std::u16string();
}

// Why a download failed, with the page it failed on, for the session log.
void downloadFailed(AgentSession& s, const WChar* why, const WChar* url = nullptr) {
  std::u16string shown = shownUrl(s, url);
  std::u16string line = u"Download failed: ";
  line += why;
  s.log.info(line.c_str(), {shown.c_str()});
}

HitList* labelTexts(AgentSession& s, HtmlEngine* e, DictionarySlot slot) {
  const Regex* p = s.site.pattern(slot);
  return p && e->doc.nodeCount > 0 ? findTexts(&e->doc, p, 0, e->doc.nodeCount - 1, true)
                                   : nullptr;
}

HitList* labelTexts(AgentSession& s, HtmlEngine* e, DictionarySlot slot, MessageKey missing) {
  HitList* hits = labelTexts(s, e, slot);
  if (!hits) s.log.report(missing);
  return hits;
}

FileID composeFromChild(AgentSession& s, HtmlEngine* child, const MessageEntry& entry) {
  // The site's original message, when it offers one, is the exact mail.
  if (const Regex* rawLink = s.site.rawMessagePattern.get()) {
    AgentMailSource raw(s, child);
    if (FileID mail = rawMessageMail(&raw, rawLink)) return mail;
  }
  OwnedHits date(labelTexts(s, child, kSlotDate, MessageKey::kDateNotFound));
  OwnedHits from(labelTexts(s, child, kSlotFrom, MessageKey::kFromNotFound));
  // Composition reports a missing subject only when no heading or title stands in.
  OwnedHits subject(labelTexts(s, child, kSlotSubject));
  if (!date && !from && !subject) {
    s.log.report(MessageKey::kSubjectNotFound);
    s.log.failed = true;
    std::u16string shown = shownUrl(s, child->pageUrl);
    s.log.info(u"The message page %s shows no date, sender or subject label.", {shown.c_str()});
    return kNoFile;
  }
  AgentMailSource source(s, child);
  return composeMail(&source, date.list, from.list, subject.list, entry.uid[0], entry.uid[1]);
}

// The page behind the message page's link to its whole recipient list, loaded into
// *full; followed once, and only from the message page itself, never from the page it
// leads to. False without such a link or when it cannot be followed.
bool showWholeRecipientList(AgentSession& s, HtmlEngine* child,
                            std::unique_ptr<HtmlEngine>* full, Visit* visit) {
  const Regex* showAll = s.site.showAllPattern.get();
  if (!showAll) return false;
  OwnedHits to(labelTexts(s, child, kSlotTo));
  OwnedHits cc(labelTexts(s, child, kSlotCc));
  int32_t link = recipientListLink(&child->doc, showAll, to.list, cc.list);
  if (link < 0) return false;
  full->reset(createChildEngine(s.browser.engine()));
  if (*full) *visit = followLinkInto(s.browser, full->get(), child, link);
  std::u16string shown = shownUrl(s, child->pageUrl);
  if (!*full || !*visit) {
    s.log.info(u"The whole recipient list of %s could not be shown; its shortened list is "
               u"taken.", {shown.c_str()});
    return false;
  }
  s.log.info(u"The recipient list of %s is shortened: the headers are read from the page "
             u"its whole list leads to.", {shown.c_str()});
  return true;
}

// Drops the message page's answers from the registry (see downloadMessage).
void forgetVisit(AgentSession& s, HtmlEngine* engine, const Visit& visit) {
  forgetAnswer(s, visit.answer);
  if (engine && engine->pageResult != visit.answer) forgetAnswer(s, engine->pageResult);
}

// The mail of the message page, from the page with its whole recipient list when the
// page links one; that page failing, from the message page itself.
FileID composeMessage(AgentSession& s, HtmlEngine* child, const MessageEntry& entry) {
  std::unique_ptr<HtmlEngine> full;
  Visit visit;
  FileID mail = kNoFile;
  if (showWholeRecipientList(s, child, &full, &visit)) {
    mail = composeFromChild(s, full.get(), entry);
    if (!mail)
      s.log.info(u"The page with the whole recipient list gave no mail; the message page "
                 u"is taken.", {});
  }
  forgetVisit(s, full.get(), visit);
  return mail ? mail : composeFromChild(s, child, entry);
}

}  // namespace

FileID downloadMessage(AgentSession& s, MessageEntry& entry, int index) {
  Browser& b = s.browser;
  s.log.report(MessageKey::kDownloadStart, index);
  // Cleared once its mail is composed: until then the site keeps the message.
  entry.undelivered = true;
  if (!b.engine()) return kNoFile;
  if (!mainShows(b, entry.listPage) && !showFile(b, b.engine(), entry.listPage)) {
    downloadFailed(s, u"its list page could not be shown again.");
    return kNoFile;
  }
  std::unique_ptr<HtmlEngine> child(createChildEngine(b.engine()));
  if (!child) return kNoFile;
  FileID mail = kNoFile;
  Visit message = followLinkInto(b, child.get(), b.engine(), entry.link);
  if (!message) downloadFailed(s, u"its link on the list page could not be followed.");
  else if (!(mail = composeMessage(s, child.get(), entry)))
    downloadFailed(s, u"the mail could not be composed from %s (see the lines above).",
                   child->pageUrl);
  // The message page stays out of the registry whether it was composed or not, so that
  // no later session is served a page this one fetched (composition forgets the
  // answers it fetched itself). A failed load leaves its answer in the visit too.
  forgetVisit(s, child.get(), message);
  if (!mail) return kNoFile;
  entry.undelivered = false;
  s.log.report(MessageKey::kDownloadSuccess);
  return mail;
}
