// The POP3 conversation on one admitted connection: greeting, USER/PASS, the
// transaction phase and QUIT. The web-mail work is the MailboxAgent's; this side knows
// the mailbox only as the agent's message table and streams the composed mail files.
#pragma once
#include <cstddef>
#include <cstdio>
#include "mq/pop3/pop3_protocol_agent.h"
#include "mq/pop3/socket_channel.h"

struct Pop3Config {
  const char* versionText = "";            // follows "+OK Welcome to "
  const char* aliasFile = nullptr;         // alias=account@domain lines; null: no aliases
  bool (*deleteOnQuit)() = nullptr;        // asked at QUIT; null counts as off
  // The server side of a TLS handshake on the channel; null: no STLS is offered.
  bool (*startTls)(SocketChannel& channel) = nullptr;
  // USER/PASS are taken on a connection that is not secured (a client on this host,
  // or remote clients allowed to log in in the clear).
  bool plainLoginAllowed = true;
};

// Runs until QUIT, a failed login or a lost connection. A null agent refuses every
// login. True when the conversation ended by QUIT (the farewell was sent).
bool runPop3Conversation(SocketChannel& channel, MailboxAgent* agent, const Pop3Config& config);

// USER name validation with alias replacement: at most kMaxPop3UserChars characters,
// a name without "@" is looked up in the alias file, and the result must be a valid
// user name (validUserName: printable, no blank, no path separator). The accepted name
// is copied into out (size bytes); false when refused.
bool resolvePop3User(const char* name, const char* aliasFile, char* out, size_t size);

// Bytes of the mail file to send: the whole file for RETR (topLines < 0), or the header,
// its blank line and topLines body lines for TOP. The file position is left at 0.
size_t pop3SendSize(FILE* file, long topLines);
// Sends the first size bytes of file (from its start), stuffing a dot before every line
// that begins with ".", then the end of the multi-line reply, in writes of up to
// kPop3SendBlock bytes. False when a send or read fails or the buffer cannot be had.
bool sendMailFile(SocketChannel& channel, FILE* file, size_t size);
