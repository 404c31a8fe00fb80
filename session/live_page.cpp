/*
 * Keeps the page's board and server as file globals. StartLivePage publishes a first snapshot,
 * starts the server and only then sets live_board, so a null live_board means no page is served.
 * The Live* calls publish into that board. StopLivePage takes the board away with SIGIO blocked,
 * then stops the server and deletes the board.
 */
#include "session/live_page.h"

#include <csignal>
#include <cstdio>

#include "live/server.h"
#include "session/session.h"

LiveBoard* live_board = nullptr;
static LiveServer* live_server = nullptr;

static const ReportSource kLiveSource = {"", "live session"};

void StartLivePage(const CoachInfo& coach) {
  if (coach.http_port <= 0) return;
  LiveBoard* board = NewLiveBoard();
  if (board == nullptr) return;
  // The page has the coach's state from its first request on.
  PublishLiveSnapshot(board, coach, false);
  live_server = StartLiveServer(coach.http_host, coach.http_port, board, stdout);
  if (live_server == nullptr) {
    DeleteLiveBoard(board);
    return;
  }
  live_board = board;
}

void StopLivePage() {
  if (live_server == nullptr) return;
  // The SIGIO handler hands nothing over from here on.
  sigset_t io, before;
  sigemptyset(&io);
  sigaddset(&io, SIGIO);
  sigprocmask(SIG_BLOCK, &io, &before);
  LiveBoard* board = live_board;
  live_board = nullptr;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  StopLiveServer(live_server);
  live_server = nullptr;
  DeleteLiveBoard(board);
}

void LiveAfterSight(const CoachInfo& coach) {
  bool over = coach.play_mode == PM_Time_Over;
  PublishLiveSnapshot(live_board, coach, over);
  if (over) {
    PublishFinalReport(live_board, coach, kLiveSource);
  } else if (!coach.synch_mode) {
    PublishWantedReport(live_board, coach, kLiveSource);
  }
}

void LiveAfterThink(const CoachInfo& coach) {
  // At time_over the sight has already published the final report, so none is asked for here.
  if (coach.play_mode != PM_Time_Over) PublishWantedReport(live_board, coach, kLiveSource);
}

void ServeReplay(const CoachInfo& coach, const ReportSource& source) {
  // No page is served without a port, or when a stop signal has already come.
  if (coach.http_port <= 0 || coach.stop_signal != 0) return;
  StartLivePage(coach);
  if (live_board == nullptr) return;
  PublishLiveSnapshot(live_board, coach, true);
  PublishFinalReport(live_board, coach, source);
  // The stop signals come only inside sigsuspend: none is missed between
  // the check and the wait.
  sigset_t stops = StopSignals(), before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  sigset_t wait = before;
  // The wait mask is the earlier mask with the three stop signals let through.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&wait, signal);
  while (coach.stop_signal == 0) sigsuspend(&wait);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  StopLivePage();
}
