// The match report of one game: a short summary for people, a JSON file
// with every figure the coach tracked, and a page with pictures.
#ifndef REPORT_REPORT_H
#define REPORT_REPORT_H

#include <cstdio>

#include "coach/MemCoach.h"
#include "report/files.h"

// Where the game came from: a log file and its format ("game log version
// 6", ...), or a live session (path empty, format "live session"), and
// how its record ends when not whole.
struct ReportSource {
  const char* path;
  const char* format;
  // The log ended before the game's end at this cycle; -1 when it did not.
  int cut_at = -1;
  // A fault of the file ended the reading where it was found: at this byte
  // (of the compressed file when damaged_packed, else of the log); -1 when
  // none did. damage says what the fault is ("" when unknown), and
  // damage_before that it lies somewhere before that byte (a compressed
  // stream's checksum found it only at its end).
  long long damaged_at = -1;
  bool damaged_packed = false;
  bool damage_before = false;
  const char* damage = "";
  // Records skipped (or read in part) as malformed, and the byte of the
  // log where the first one is (-1 for none).
  int malformed = 0;
  long long first_malformed_at = -1;
  // The last cycle read (how far the replay got) when a fault ended it.
  int read_to = -1;
  // A live session stopped by a signal before the game's end, at this
  // cycle; -1 when it was not.
  int stopped_at = -1;
};
// "whole", "cut", "damaged" (a fault ended the reading, or records were
// skipped) or "stopped".
const char* LogEndingName(const ReportSource& source);
// The record's ending as the report states it after "the log is" (after
// "the game is" for a live session): "" for a whole one, else "cut at
// cycle N", "damaged at byte N[ of the compressed file] (WHAT): the
// replay ends at cycle C", "damaged: K malformed records skipped, the
// first at byte B", or "stopped at cycle N".
void LogEndingText(const ReportSource& source, char* text, size_t size);

// The figures of a side that the summary, the page and the batch's table
// share; side is TS_Left or TS_Right.
struct SideFigures {
  const char* name;  // the team's name, "left" or "right" when unknown
  int score;
  int possession;        // cycles of play_on with the ball
  double possession_share;  // of the cycles of play_on with either side on it
  int kicks, passes, lost;
  int shots, goals_from_shots;  // at the goal the side attacks
};
void GetSideFigures(const CoachInfo& coach, TeamSide side, SideFigures* figures);
// The colour of a side's team on the page, 0 or 1, the same for a team in
// every game: 0 for the team named by -team_name, 1 for its opponent;
// between two other teams 0 for the name first in byte order.
int TeamColour(const CoachInfo& coach, TeamSide side);
// The colour as the page writes it ("#2b6cd4").
const char* TeamColourText(int colour);
// The report's table of parameters: each server parameter that it shows,
// then the coach's own figures, in order; FALSE past the last. *integer
// says how the value is written; *source where the value came from: "log",
// "estimated" (from the game's frames), "options", or "derived" (the
// coach's own figures).
bool ReportedParameter(const CoachInfo& coach, int index, const char** name, double* value, bool* integer,
                       const char** source);
// The report's one line on the parameters that came from elsewhere than
// the log: "estimated from the game: ball_decay 0.938, half_time 600;
// from the options: stamina_max 2000", empty when all came from the log.
void ParameterSourcesLine(const CoachInfo& coach, char* line, size_t size);
// precision and recall of a kick score; -1 when undefined.
double KickPrecision(const KickScore& score);
double KickRecall(const KickScore& score);

void WriteSummary(FILE* out, const CoachInfo& coach, const ReportSource& source);
void WriteJsonReport(FILE* out, const CoachInfo& coach, const ReportSource& source);
void WriteHtmlReport(FILE* out, const CoachInfo& coach, const ReportSource& source);

// Text from outside (team names, paths) for the two formats: JSON string
// contents, and HTML text or attribute values. Bytes outside printable
// ASCII become '?'.
void WriteJsonText(FILE* out, const char* text);
void WriteHtmlText(FILE* out, const char* text);

// The report's files' name for a log path: its last part without ".gz" and
// ".rcg", with every character outside letters, digits, '-', '_' and '.'
// replaced by '_'. For a live session (path empty) the time, the team
// names and scores, and "-stopped_at_N" when it was stopped (stopped_at
// not -1) before the game's end.
void ReportName(const CoachInfo& coach, const char* path, int stopped_at, char* name, size_t size);

// Writes FOLDER/NAME.json and FOLDER/NAME.html (the folder is made when
// missing) and copies their paths into json_path and html_path. FALSE, with
// one line on standard error, when a file cannot be written.
bool WriteReportFiles(const CoachInfo& coach, const ReportSource& source, const char* folder, const char* name,
                      char* json_path, char* html_path, size_t path_size);

// The whole report at the end of a game: the files in the folder, then the
// summary and the files' paths on summary (none when null). FALSE when a
// file could not be written.
bool WriteGameReport(const CoachInfo& coach, const ReportSource& source, const char* folder, FILE* summary);

#endif
