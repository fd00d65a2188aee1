#include "mq/pop3/pop3_connection.h"

// Hook for the POP3 conversation (greeting, USER/PASS, transaction, QUIT), which comes
// with the agent. Until then an admitted client is held open: its lines are read and
// thrown away until it closes, falls silent past the time-out, or is disconnected.
void runPop3Session(Pop3Connection& connection) {
  while (connection.channel.receiveLine()) {
  }
}
