// StopCheck: the question long work of a session asks now and then (a page script at
// every clock reading, a page fetch before it starts): should it end now, because the
// POP3 client has gone or mq disconnects everyone or stops? Asked only on the
// session's own thread; an empty check never says stop.
#pragma once

struct StopCheck {
  bool (*requested)(void* context) = nullptr;
  void* context = nullptr;

  bool operator()() const { return requested && requested(context); }
};
