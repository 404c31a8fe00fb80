// The live page's HTTP server (libmicrohttpd): a thread of its own that
// serves the page, the newest snapshot, a stream of them, and the match
// report so far, from what the session hands over on a LiveBoard. Only the
// documented paths, GET and HEAD, at most LIVE_CLIENTS requests at once;
// a client that stops reading is dropped, never waited for. The thread
// runs with every signal blocked: the session's signals stay with the
// session's thread.
#ifndef LIVE_SERVER_H
#define LIVE_SERVER_H

#include <cstdio>

#include "live/board.h"

#define LIVE_CLIENTS 16

struct LiveServer;

// Serves board at host (a name or an address) and port, and writes
// "Live page: http://HOST:PORT/" on out. Null, after one line on standard
// error that says why (the port in use, not allowed, ...), when it cannot.
LiveServer* StartLiveServer(const char* host, int port, LiveBoard* board, FILE* out);
// Closes every connection and ends the thread; the board is the caller's.
void StopLiveServer(LiveServer* server);

#endif
