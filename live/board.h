// What the session and the live page's thread share: the newest snapshot
// of the match and the newest match report, each handed over through three
// slots, and the page's wish for a report. The session's side never waits
// and is safe in its signal handlers; the page's thread only reads what
// was handed over.
#ifndef LIVE_BOARD_H
#define LIVE_BOARD_H

#include <atomic>
#include <cstdio>

#include "live/snapshot.h"
#include "live/triple.h"
#include "report/report.h"

enum LiveReportKind { LR_Json, LR_Html, LR_KINDS };

// One built report, in both forms.
struct LiveReport {
  unsigned long long sequence;  // reports published before and with it; 0: none yet
  bool final;                   // the game's last one
  int cycle;                    // the newest cycle it holds
  long long built_ms;           // LiveClockMs when it was built
  char* text[LR_KINDS];
  size_t capacity[LR_KINDS];
  size_t length[LR_KINDS];  // 0 when the report did not fit
  FILE* file[LR_KINDS];     // writes into text; opened once
  // The files' own buffers, so that writing allocates nothing.
  char buffer[LR_KINDS][BUFSIZ];
};

struct LiveBoard {
  TripleBuffer<LiveSnapshot> snapshots;
  TripleBuffer<LiveReport> reports;
  // The session's: the report's model, built before each report is
  // written from it.
  MatchReport model;
  // Set by the page's thread when a client asks for the report and the
  // newest is older than a second; cleared by the session when it builds.
  std::atomic<bool> report_wanted;
  // The session's own.
  unsigned long long snapshots_published;
  unsigned long long reports_published;
  long long last_report_ms;
  bool final_report_published;
};

// Room for a report in each form: over three times what the largest
// records make (tests/test_live_snapshot.cpp fills every record of the
// coach and every period of the formations: 148 KB and 637 KB).
#define LIVE_REPORT_JSON_BYTES (512u << 10)
#define LIVE_REPORT_HTML_BYTES (2u << 20)
// A report is built at most this often while it is asked for.
#define LIVE_REPORT_EVERY_MS 1000

// All the board's memory at once, before the session runs; null, with one
// line on standard error, when it cannot be had.
LiveBoard* NewLiveBoard();
void DeleteLiveBoard(LiveBoard* board);

// The monotonic clock in milliseconds (safe in a signal handler).
long long LiveClockMs();

// ---- the session's side ----
// The match now: a snapshot filled and handed over.
void PublishLiveSnapshot(LiveBoard* board, const CoachInfo& coach, bool final);
// When the page has asked and the last report is a second old or more:
// the report so far, built and handed over; true when it was.
bool PublishWantedReport(LiveBoard* board, const CoachInfo& coach, const ReportSource& source);
// The game's last report, built and handed over once.
void PublishFinalReport(LiveBoard* board, const CoachInfo& coach, const ReportSource& source);

#endif
