/*
 * Builds and tears down the live board and runs the session's side of its hand-overs. Each
 * snapshot or report is written into the back slot of its triple buffer, stamped with a rising
 * sequence, then published for the page's thread to take. Reports are rendered into memory streams
 * that are opened once for each slot when the board is made. A report is built only when the page
 * has asked for one and the last is at least LIVE_REPORT_EVERY_MS old. The game's final report is
 * built once, and after it no request builds another.
 */
#include "live/board.h"

#include <cstdlib>
#include <ctime>
#include <new>

// CLOCK_MONOTONIC does not move when the wall clock is set; 12 s and 345678901 ns give 12345 ms.
long long LiveClockMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

LiveBoard* NewLiveBoard() {
  LiveBoard* board = new (std::nothrow) LiveBoard();
  if (board == nullptr) {
    my_error("No memory for the live page");
    return nullptr;
  }
  const size_t capacity[LR_KINDS] = {LIVE_REPORT_JSON_BYTES, LIVE_REPORT_HTML_BYTES};
  // Each of the report buffer's three slots gets both forms, each with its own memory and stream.
  for (int i = 0; i < 3; i++) {
    LiveReport& r = board->reports.SlotAt(i);
    for (int k = 0; k < LR_KINDS; k++) {
      // Pages the report never reaches are never touched, so they cost
      // nothing.
      r.text[k] = static_cast<char*>(malloc(capacity[k]));
      r.file[k] = r.text[k] != nullptr ? fmemopen(r.text[k], capacity[k], "w") : nullptr;
      // The stream writes through the slot's own buffer instead of one that stdio would allocate.
      if (r.file[k] != nullptr) setvbuf(r.file[k], r.buffer[k], _IOFBF, sizeof r.buffer[k]);
      r.capacity[k] = capacity[k];
      // On failure DeleteLiveBoard closes and frees what was opened so far.
      if (r.file[k] == nullptr) {
        my_error("No memory for the live page's reports");
        DeleteLiveBoard(board);
        return nullptr;
      }
    }
  }
  return board;
}

void DeleteLiveBoard(LiveBoard* board) {
  if (board == nullptr) return;
  for (int i = 0; i < 3; i++) {
    LiveReport& r = board->reports.SlotAt(i);
    for (int k = 0; k < LR_KINDS; k++) {
      if (r.file[k] != nullptr) fclose(r.file[k]);
      free(r.text[k]);
    }
  }
  delete board;
}

void PublishLiveSnapshot(LiveBoard* board, const CoachInfo& coach, bool final) {
  LiveSnapshot& s = board->snapshots.Back();
  FillLiveSnapshot(coach, &s);
  s.final = final;
  // The pre-increment makes the first sequence 1, which leaves 0 to mean that no snapshot was ever
  // published.
  s.sequence = ++board->snapshots_published;
  board->snapshots.Publish();
}

namespace {

// One form of the report, written over the slot's last one.
void Render(LiveReport* r, int kind, void (*write)(FILE*, const MatchReport&), const MatchReport& model) {
  FILE* f = r->file[kind];
  // Each render starts again at the beginning of the same memory, and clearerr drops the error
  // flag left by an earlier render.
  rewind(f);
  clearerr(f);
  write(f, model);
  fflush(f);
  long length = ftell(f);
  // A report counts only with no stream error and room to spare: a capacity of 524288 keeps up to
  // 524286 bytes. A longer report is stored with length 0, which the server answers as not
  // fitting.
  bool whole = !ferror(f) && length >= 0 && (size_t)length + 1 < r->capacity[kind];
  r->length[kind] = whole ? (size_t)length : 0;
}

void Publish(LiveBoard* board, const CoachInfo& coach, const ReportSource& source, bool final, long long now) {
  LiveReport& r = board->reports.Back();
  BuildMatchReport(coach, source, &board->model);
  Render(&r, LR_Json, WriteJsonReport, board->model);
  Render(&r, LR_Html, WriteHtmlReport, board->model);
  r.final = final;
  r.cycle = coach.analysis.last_time;
  r.built_ms = now;
  r.sequence = ++board->reports_published;
  board->reports.Publish();
  board->last_report_ms = now;
}

}  // namespace

bool PublishWantedReport(LiveBoard* board, const CoachInfo& coach, const ReportSource& source) {
  if (!board->report_wanted.load(std::memory_order_relaxed) || board->final_report_published) return false;
  long long now = LiveClockMs();
  // The first report is never held back. Later ones wait out the interval with the wish still set,
  // so a later call builds the report.
  if (board->reports_published > 0 && now - board->last_report_ms < LIVE_REPORT_EVERY_MS) return false;
  // The wish is cleared before building, so a request arriving during the build sets it again and
  // a later call serves it.
  board->report_wanted.store(false, std::memory_order_relaxed);
  Publish(board, coach, source, false, now);
  return true;
}

void PublishFinalReport(LiveBoard* board, const CoachInfo& coach, const ReportSource& source) {
  if (board->final_report_published) return;
  // The flag is set first so the final report is built once, and PublishWantedReport refuses from
  // then on.
  board->final_report_published = true;
  Publish(board, coach, source, true, LiveClockMs());
}
