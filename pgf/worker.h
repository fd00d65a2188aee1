// Worker mode: one fetch tool process serving the requests of a whole session, so the
// loader's start-up is paid once and connections to a host are kept alive between pages.
#pragma once

namespace pgf {

// Serves requests (worker_frame.h) read from in, each exactly as the one-shot command
// line would run, writing each answer to out. A SIGINT (or netAbort) aborts the request
// under way only; SIGTERM, SIGQUIT or SIGHUP aborts it and ends the loop, as does the end
// of input. 0 at a clean end, 1 on a broken frame or a pipe that cannot be written.
int serveRequests(int in, int out);

}  // namespace pgf
