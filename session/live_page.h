// The live page of a session or a replay (-http_port): served from when
// the session starts (or the replay has ended), fed by the session after
// every sight, closed with the coach.
#ifndef SESSION_LIVE_PAGE_H
#define SESSION_LIVE_PAGE_H

#include "coach/MemCoach.h"
#include "live/board.h"

// What the session hands to the page; null when no page is served.
extern LiveBoard* live_board;

// Serves the page when -http_port asks for it (its address on standard
// output, or one line on standard error when it cannot be served).
void StartLivePage(const CoachInfo& coach);
// Closes the page and its thread; nothing is handed over after it.
void StopLivePage();
// After a sight, and after (think) once (done) has gone: the snapshot; the
// report when the page asked for it (in synch mode at (think), when the
// cycle's commands have gone); the game's last report at time_over.
void LiveAfterSight(const CoachInfo& coach);
void LiveAfterThink(const CoachInfo& coach);
// A replay's page: the game's end and its report, served until a stop
// signal.
void ServeReplay(const CoachInfo& coach, const ReportSource& source);

#endif
