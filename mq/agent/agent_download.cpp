// Downloading one message: its link on the list page is followed into a child engine,
// whose page is composed into a mail file.
#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_mail_source.h"
#include "mq/agent/agent_session.h"
#include "mq/agent/mail_compose.h"
#include "mq/agent/mail_hits.h"
#include "mq/agent/mail_raw.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"

namespace {

HitList* labelTexts(AgentSession* s, HtmlEngine* e, DictionarySlot slot, const char* missing) {
  const Regex* p = s->pattern(slot);
  HitList* hits = p && e->doc.nodeCount > 0
                      ? findTexts(&e->doc, p, 0, e->doc.nodeCount - 1, true) : nullptr;
  if (!hits) s->report(missing);
  return hits;
}

// The message page stays out of the registry once composed (composition forgets the
// answers it fetched itself); the session's current page goes back to what the main
// engine shows.
void dropMessagePages(AgentSession* s, HtmlEngine* child, FileID messagePage) {
  forgetAnswer(s, messagePage);
  if (child->pageResult != messagePage) forgetAnswer(s, child->pageResult);
  s->currentPage = s->engine->pageResult;
}

FileID composeFromChild(AgentSession* s, HtmlEngine* child, const MessageEntry& entry) {
  // The site's original message, when it offers one, is the exact mail.
  if (s->rawMessagePattern) {
    AgentMailSource raw(s, child);
    if (FileID mail = rawMessageMail(&raw, s->rawMessagePattern)) return mail;
  }
  OwnedHits date(labelTexts(s, child, kSlotDate, "DATE_NOT_FOUND"));
  OwnedHits from(labelTexts(s, child, kSlotFrom, "FROM_NOT_FOUND"));
  OwnedHits subject(labelTexts(s, child, kSlotSubject, "SUBJECT_NOT_FOUND"));
  if (!date && !from && !subject) {
    s->failed = true;
    return kNoFile;
  }
  AgentMailSource source(s, child);
  return composeMail(&source, date.list, from.list, subject.list, entry.uid[0], entry.uid[1]);
}

}  // namespace

FileID downloadMessage(AgentSession* s, int index) {
  const MessageEntry& entry = s->messages[index];
  s->report("DOWNLOAD_START", index);
  if (!s->engine) return kNoFile;
  if (!mainShows(s, entry.listPage) && !showFile(s, s->engine, entry.listPage)) return kNoFile;
  HtmlEngine* child = createChildEngine(s->engine);
  if (!child) return kNoFile;
  FileID mail = kNoFile, messagePage = kNoFile;
  s->currentPage = kNoFile;
  if (followLinkInto(s, child, s->engine, entry.link)) {
    messagePage = s->currentPage;
    mail = composeFromChild(s, child, entry);
  }
  dropMessagePages(s, child, messagePage);
  delete child;
  if (mail) s->report("DOWNLOAD_SUCCESS");
  return mail;
}
