// The match report of one game: a short summary for people, a JSON file
// with every figure the coach tracked, and a page with pictures.
#ifndef REPORT_REPORT_H
#define REPORT_REPORT_H

#include <cstdio>

#include "report/files.h"
#include "report/model.h"

// "whole", "cut", "damaged" (a fault ended the reading, or records were
// skipped) or "stopped".
const char* LogEndingName(const ReportSource& source);
// The record's ending as the report states it after "the log is" (after
// "the game is" for a live session): "" for a whole one, else "cut at
// cycle N", "damaged at byte N[ of the compressed file] (WHAT): the
// replay ends at cycle C", "damaged: K malformed records skipped, the
// first at byte B", or "stopped at cycle N, before the game's end".
void LogEndingText(const ReportSource& source, char* text, size_t size);

// The writers: each reads the model only.
void WriteSummary(FILE* out, const MatchReport& report);
void WriteJsonReport(FILE* out, const MatchReport& report);
void WriteHtmlReport(FILE* out, const MatchReport& report);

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
bool WriteReportFiles(const MatchReport& report, const char* folder, const char* name, char* json_path,
                      char* html_path, size_t path_size);

// The whole report at the end of a game: its model built, the files in the
// folder, then the summary and the files' paths on summary (none when
// null). FALSE when a file could not be written.
bool WriteGameReport(const CoachInfo& coach, const ReportSource& source, const char* folder, FILE* summary);
// The summary alone, its model built: the end of a game without files.
void WriteGameSummary(const CoachInfo& coach, const ReportSource& source, FILE* out);

#endif
