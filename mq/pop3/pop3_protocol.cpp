// The POP3 command loop: three phases, fixed replies, the agent behind them.
#include "mq/pop3/pop3_protocol.h"

#include <strings.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "common/settings_store.h"
#include "common/wstring.h"
#include "mq/core/user_name.h"
#include "mq/pop3/pop3_protocol_limits.h"
#include "mq/pop3/pop3_texts.h"

namespace {

struct Session {
  SocketChannel& channel;
  MailboxAgent* agent;
  const Pop3Config& config;
  char user[kMaxPop3UserChars + 1] = {};
};

bool reply(Session& s, const char* text) { return s.channel.sendLine(text); }

bool replyf(Session& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool replyf(Session& s, const char* format, ...) {
  char line[kPop3ReplySize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return s.channel.sendLine(line);
}

// The RFC 3206 response code in front of a failure reply's text.
const char* responseCode(FailureCause cause) {
  switch (cause) {
    case FailureCause::kAuth: return "[AUTH] ";
    case FailureCause::kInUse: return "[IN-USE] ";
    case FailureCause::kPerm: return "[SYS/PERM] ";
    case FailureCause::kTemp: return "[SYS/TEMP] ";
    case FailureCause::kNone: break;
  }
  return "";
}

// "-ERR [CODE] text" with the agent's reason (SYS/TEMP without an agent).
bool replyFailure(Session& s, const char* text) {
  FailureCause cause = s.agent ? s.agent->failureCause() : FailureCause::kTemp;
  return replyf(s, "-ERR %s%s", responseCode(cause), text);
}

// The received line without trailing blanks, for whole-line commands.
bool isCommand(const char* line, const char* command) {
  size_t n = std::strlen(command);
  if (strncasecmp(line, command, n) != 0) return false;
  for (const char* p = line + n; *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

// A prefix command ("USER ", "TOP "): its argument, or null.
const char* argumentOf(const char* line, const char* prefix) {
  size_t n = std::strlen(prefix);
  return strncasecmp(line, prefix, n) == 0 ? line + n : nullptr;
}

// A decimal number after optional blanks; large values saturate (then out of range).
bool readNumber(const char** text, long* value) {
  const char* p = *text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p < '0' || *p > '9') return false;
  long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v > (LONG_MAX - 9) / 10 ? LONG_MAX : v * 10 + (*p - '0');
  *value = v;
  *text = p;
  return true;
}

// Sets *index (from 0) for a message number argument, or answers and returns false.
bool messageIndex(Session& s, const char* argument, int* index) {
  long n = 0;
  if (!readNumber(&argument, &n)) {
    reply(s, "-ERR message number required");
    return false;
  }
  *index = (n >= 1 && n <= INT_MAX) ? int(n - 1) : -1;
  return true;
}

// The table is usable when the agent built it and a non-zero count has entries.
bool tableReady(Session& s) {
  return s.agent->ensureList() && (s.agent->messageCount() == 0 || s.agent->hasEntries());
}

bool inTable(Session& s, int index) { return index >= 0 && index < s.agent->messageCount(); }
bool marked(Session& s, int index) { return (s.agent->flags(index) & kPop3DeletionMark) != 0; }

void uidLine(Session& s, int index, char* out, size_t size) {
  uint32_t id[2] = {0, 0};
  s.agent->uniqueId(index, id);
  std::snprintf(out, size, "%d <%08x%08x@%s>", index + 1, unsigned(id[0]), unsigned(id[1]),
                kUidSuffix);
}

void doStat(Session& s) {
  if (!tableReady(s)) return void(replyFailure(s, "STAT failed"));
  int n = 0;
  for (int i = 0; i < s.agent->messageCount(); ++i) n += marked(s, i) ? 0 : 1;
  replyf(s, "+OK %d %d", n, n);
}

void doList(Session& s, const char* argument, bool uidl) {
  int index = -1;
  if (argument && !messageIndex(s, argument, &index)) return;
  if (!tableReady(s)) return void(replyFailure(s, "LIST failed"));
  char line[kPop3ReplySize];
  if (argument) {
    if (!inTable(s, index)) return void(reply(s, "-ERR no such message"));
    if (!uidl) return void(replyf(s, "+OK %d 1", index + 1));
    uidLine(s, index, line, sizeof line);
    return void(replyf(s, "+OK %s", line));
  }
  if (!replyf(s, "+OK %d messages", s.agent->messageCount())) return;
  for (int i = 0; i < s.agent->messageCount(); ++i) {
    if (marked(s, i)) continue;
    if (uidl) uidLine(s, i, line, sizeof line);
    else std::snprintf(line, sizeof line, "%d 1", i + 1);
    if (!reply(s, line)) return;
  }
  reply(s, ".");
}

void doDele(Session& s, const char* argument) {
  int index = -1;
  if (!messageIndex(s, argument, &index)) return;
  if (!tableReady(s)) return void(replyFailure(s, "LIST failed"));
  if (!inTable(s, index)) return void(reply(s, "-ERR no such message"));
  s.agent->setFlags(index, s.agent->flags(index) | kPop3DeletionMark);
  reply(s, "+OK");
}

void doRset(Session& s) {
  if (s.agent->messageCount() == 0 || s.agent->hasEntries())
    for (int i = 0; i < s.agent->messageCount(); ++i) s.agent->setFlags(i, 0);
  reply(s, "+OK");
}

// RETR (topLines < 0) and TOP.
void doRetrieve(Session& s, int index, long topLines) {
  if (index < 0) return void(reply(s, "-ERR no such message"));
  if (!tableReady(s)) return void(replyFailure(s, "LIST failed"));
  if (!inTable(s, index)) return void(reply(s, "-ERR no such message"));
  // The message exists: say that its download failed, the log says why.
  if (!s.agent->retrieve(index)) return void(reply(s, kDownloadFailed));
  FILE* file = openScratchFile(s.agent->mailFile(index), "rb");
  if (!file) return void(reply(s, "-ERR internal error"));
  size_t size = pop3SendSize(file, topLines);
  if (replyf(s, "+OK %zu octets", size)) sendMailFile(s.channel, file, size);
  std::fclose(file);
}

void doTop(Session& s, const char* argument) {
  int index = -1;
  long lines = 0;
  if (!messageIndex(s, argument, &index)) return;
  while (*argument == ' ' || *argument == '\t') ++argument;
  while (*argument >= '0' && *argument <= '9') ++argument;
  if (!readNumber(&argument, &lines)) return void(reply(s, "-ERR message number required"));
  doRetrieve(s, index, lines);
}

// RFC 2449 CAPA: what this server really does. Commands are read from a buffer in
// order and answered in order, so pipelined commands work. USER is offered only before
// the login.
// USER/PASS are taken now: on a secured connection, or where the clear is allowed.
bool loginAllowed(const Session& s) {
  return s.channel.isSecure() || s.config.plainLoginAllowed;
}

// STLS is offered before the login on a connection not yet secured.
bool tlsOffered(const Session& s) { return s.config.startTls && !s.channel.isSecure(); }

void doCapa(Session& s, bool beforeLogin) {
  if (!reply(s, "+OK Capability list follows")) return;
  static const char* const kAlways[] = {"TOP", "UIDL", "RESP-CODES", "AUTH-RESP-CODE",
                                        "PIPELINING"};
  for (const char* c : kAlways)
    if (!reply(s, c)) return;
  if (beforeLogin && loginAllowed(s) && !reply(s, "USER")) return;
  if (beforeLogin && tlsOffered(s) && !reply(s, "STLS")) return;
  if (!replyf(s, "IMPLEMENTATION %s", s.config.versionText)) return;
  reply(s, ".");
}

// One transaction-phase command; false after QUIT.
bool transaction(Session& s, const char* line) {
  const char* arg = nullptr;
  int index = -1;
  if ((arg = argumentOf(line, "DELE "))) doDele(s, arg);
  else if (isCommand(line, "LIST")) doList(s, nullptr, false);
  else if ((arg = argumentOf(line, "LIST "))) doList(s, arg, false);
  else if (isCommand(line, "NOOP")) reply(s, "+OK");
  else if (isCommand(line, "CAPA")) doCapa(s, false);
  else if (isCommand(line, "QUIT")) return false;
  else if ((arg = argumentOf(line, "RETR "))) {
    if (messageIndex(s, arg, &index)) doRetrieve(s, index, -1);
  } else if (isCommand(line, "RSET")) doRset(s);
  else if (isCommand(line, "STAT")) doStat(s);
  else if ((arg = argumentOf(line, "TOP "))) doTop(s, arg);
  else if (isCommand(line, "UIDL")) doList(s, nullptr, true);
  else if ((arg = argumentOf(line, "UIDL "))) doList(s, arg, true);
  else reply(s, "-ERR invalid command");
  return true;
}

// Every transaction line goes to the session log; a password sent again stays out.
void logCommand(Session& s, const char* line) {
  if (argumentOf(line, "PASS ")) {
    char masked[kPop3ReplySize];
    std::snprintf(masked, sizeof masked, "%.5s%s", line, kMaskedPassword);
    s.agent->logCommand(masked);
  } else {
    s.agent->logCommand(line);
  }
}

enum class Outcome { kNext, kQuit, kDrop };

// RFC 2595 STLS: the handshake follows the reply; a failed one ends the connection.
Outcome doStls(Session& s) {
  if (!tlsOffered(s)) {
    reply(s, s.channel.isSecure() ? "-ERR TLS is already active" : "-ERR invalid command");
    return Outcome::kNext;
  }
  if (!reply(s, "+OK Begin TLS negotiation")) return Outcome::kDrop;
  return s.config.startTls(s.channel) ? Outcome::kNext : Outcome::kDrop;
}

Outcome expectUser(Session& s, const char* line, bool* accepted) {
  if (isCommand(line, "STLS")) return doStls(s);
  if (argumentOf(line, "USER ") && !loginAllowed(s)) {
    reply(s, "-ERR use STLS first: no login in the clear from other hosts");
    return Outcome::kNext;
  }
  if (const char* name = argumentOf(line, "USER ")) {
    *accepted = resolvePop3User(name, s.config.aliasFile, s.user, sizeof s.user);
    if (*accepted) replyf(s, "+OK `%s' ok.", s.user);
    else reply(s, "-ERR invalid user");
  } else if (isCommand(line, "NOOP")) {
    reply(s, "+OK");
  } else if (isCommand(line, "CAPA")) {
    doCapa(s, true);
  } else if (isCommand(line, "QUIT")) {
    return Outcome::kQuit;
  } else {
    reply(s, "-ERR invalid command");
  }
  return Outcome::kNext;
}

// kNext with *loggedIn set once setup and login succeed.
Outcome expectPass(Session& s, char* line, bool* loggedIn) {
  if (isCommand(line, "NOOP")) {
    reply(s, "+OK");
    return Outcome::kNext;
  }
  if (isCommand(line, "CAPA")) {
    doCapa(s, true);
    return Outcome::kNext;
  }
  if (char* word = const_cast<char*>(argumentOf(line, "PASS "))) {
    size_t length = std::strlen(word);
    if (length == 0 || length > kMaxPop3PasswordChars) {
      std::memset(word, 0, length);
      reply(s, "-ERR Invalid password");
      return Outcome::kNext;
    }
    bool ready = s.agent && s.agent->setup(s.user, word);
    // The password lives on in the agent only; the line buffer forgets it now.
    std::memset(word, 0, length);
    if (!ready) {
      if (s.agent) s.agent->endSession();
      replyFailure(s, "cannot login");
      return Outcome::kDrop;
    }
    if (!s.agent->login()) {
      s.agent->endSession();
      replyFailure(s, "login failed");
      return Outcome::kDrop;
    }
    *loggedIn = true;
    reply(s, "+OK login success");
    return Outcome::kNext;
  }
  if (isCommand(line, "QUIT")) return Outcome::kQuit;
  reply(s, "-ERR invalid command");
  return Outcome::kNext;
}

}  // namespace

bool resolvePop3User(const char* name, const char* aliasFile, char* out, size_t size) {
  size_t length = std::strlen(name);
  if (length == 0 || length > kMaxPop3UserChars || size <= kMaxPop3UserChars) return false;
  std::memcpy(out, name, length + 1);
  if (!std::strchr(name, '@')) {
    SettingsStore aliases;
    if (!aliasFile || !aliases.load(aliasFile)) return false;
    char key[kAliasKeyChars + 1] = {};
    std::strncpy(key, name, kAliasKeyChars);
    WStringPtr wideKey(wideFromNarrow(key));
    NarrowPtr value(wideKey.get() ? aliases.getNarrowText(wideKey.get()) : nullptr);
    if (!value.get() || std::strlen(value.get()) > kMaxAliasValueChars) return false;
    std::strcpy(out, value.get());
  }
  return validUserName(out);
}

bool runPop3Conversation(SocketChannel& channel, MailboxAgent* agent, const Pop3Config& config) {
  Session s{channel, agent, config};
  if (!replyf(s, "+OK Welcome to %s", config.versionText)) return false;
  bool userAccepted = false, loggedIn = false;
  while (!loggedIn) {
    if (!channel.receiveLine()) return false;
    Outcome o = userAccepted ? expectPass(s, channel.line, &loggedIn)
                             : expectUser(s, channel.line, &userAccepted);
    if (o == Outcome::kDrop) return false;
    if (o == Outcome::kQuit) return reply(s, "+OK Good bye!!"), true;
  }
  while (channel.receiveLine()) {
    logCommand(s, channel.line);
    if (transaction(s, channel.line)) continue;
    // Deletions that did not reach the site must not be answered as done (RFC 1939).
    bool removed = !(config.deleteOnQuit && config.deleteOnQuit()) || agent->commitDeletions();
    agent->logout();
    agent->endSession();
    reply(s, removed ? "+OK Good bye!!" : kDeletionsNotRemoved);
    return true;
  }
  agent->logout();
  agent->endSession();
  return false;
}
