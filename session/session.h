// The server session: init exchange and the signal-driven main loop.
#ifndef SESSION_SESSION_H
#define SESSION_SESSION_H

#include <csignal>

extern int alrsigs_since_iosig;
extern int max_alrs_since_io;
extern sigset_t sigiomask;
extern sigset_t sigalrmask;

#include "parse/parse.h"

// SIGINT, SIGTERM and SIGHUP set the memory object's stop flag (a second
// one ends the program at once, with ES_Signal plus its number); the
// session, a replay and a batch then end their work cleanly.
void InstallStopHandlers();
// The whole server session; returns the program's exit status (ExitStatus).
int ConnectToServerLoop();
// One datagram from the server, received into buffer (which has room for
// two more bytes after its text): a newline is appended, Parse reads it,
// and the coach does what it calls for. The SIGIO handler, the tests and
// the benchmarks all go through here.
SenseType handle_datagram(char* buffer);
// An alarm_interval of 0 or less is reported and replaced by 500 ms.
void check_alarm_interval();
// Timer ticks without input that the session tolerates, from the options.
int compute_max_alrs_since_io();
// 0 when the init request went out, -1 otherwise.
int send_initialize_message();
// What answered the init request: an online coach's init reply, a
// player's (the request went to the players' port), the trainer's (the
// trainer's port of a server in coach mode), or a refusal.
enum InitAnswer { IA_Coach, IA_Player, IA_Trainer, IA_Refusal };
InitAnswer ClassifyInitAnswer(const char* reply, float version);
// 1 for an online coach's init reply; otherwise one line says what
// answered and what it means, the session's shutdown is set, and 0.
int parse_initialize_message(const char* reply);
sigset_t init_handler();
int wait_for_signals(sigset_t* mask);
void sigio_handler(int);
void sigalrm_handler(int);

#endif
