// Replay of a game log recorded by the soccer simulation server: the
// format is told by the first bytes, the reader of that format turns every
// show record into a frame, and every frame begins a cycle of the world
// model.
#include "replay/logfile.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "report/report.h"
#include "coach/MemCoach.h"
#include "parse/parse.h"
#include "replay/loginput.h"
#include "replay/logread.h"

// ---- the formats and their detection ----

const char* LogFormatName(LogFormat format) {
  switch (format) {
    case LF_V1: return "version 1";
    case LF_V2: return "version 2";
    case LF_V3: return "version 3";
    case LF_V4: return "version 4";
    case LF_V5: return "version 5";
    case LF_V6: return "version 6";
    case LF_Json: return "JSON";
    case LF_Unknown: break;
  }
  return "unknown";
}

LogFormat DetectLogFormat(const unsigned char* bytes, size_t size) {
  if (size >= 4 && bytes[0] == 'U' && bytes[1] == 'L' && bytes[2] == 'G') {
    switch (bytes[3]) {
      case 2: return LF_V2;
      case 3: return LF_V3;
      case '4': return LF_V4;
      case '5': return LF_V5;
      case '6': return LF_V6;
      default: return LF_Unknown;
    }
  }
  size_t i = 0;
  while (i < size && i < 16 && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) i++;
  if (i < size && bytes[i] == '[') return LF_Json;
  // Version 1 has no header: its first record begins with the mode of a
  // show frame or a message.
  if (size >= 2 && bytes[0] == 0 && (bytes[1] == SHOW_MODE || bytes[1] == MSG_MODE)) return LF_V1;
  return LF_Unknown;
}

// What a file that is no game log begins with: its first bytes in
// hexadecimal and as text.
static void DescribeStart(const unsigned char* bytes, size_t size, char* out, size_t outsize) {
  size_t n = size < 8 ? size : 8;
  char hex[32] = "", text[12] = "";
  size_t used = 0;
  for (size_t i = 0; i < n; i++) {
    used += (size_t)snprintf(hex + used, sizeof hex - used, "%s%02x", i ? " " : "", bytes[i]);
    text[i] = bytes[i] >= 0x20 && bytes[i] < 0x7f ? (char)bytes[i] : '.';
  }
  text[n] = '\0';
  if (n == 0) {
    snprintf(out, outsize, "nothing (it is empty)");
  } else {
    snprintf(out, outsize, "%s (\"%s\")", hex, text);
  }
}

void ReportLogFault(const LogInput* in, const char* what, long long offset, long long line) {
  if (in->quiet) return;
  char text[200];
  if (line > 0) {
    snprintf(text, sizeof text, "%s at line %lld (byte %lld) of the log", what, line, offset);
  } else {
    snprintf(text, sizeof text, "%s at byte %lld of the log", what, offset);
  }
  my_error(text);
}

// A log damaged in its middle can give hundreds; the report counts them all.
static const int MALFORMED_TOLD = 10;

void SkipMalformed(LogInput* in, const char* what, long long offset, long long line) {
  if (in->malformed++ == 0) in->first_malformed_at = offset;
  if (in->malformed <= MALFORMED_TOLD) {
    ReportLogFault(in, what, offset, line);
  } else if (in->malformed == MALFORMED_TOLD + 1 && !in->quiet) {
    my_error("More malformed records follow, not told one by one: the report counts them");
  }
}

void EndAtFault(LogInput* in, const char* line, const char* damage, long long offset) {
  ReportLogFault(in, line, offset, 0);
  in->damaged_at = offset;
  CopyText(in->damage, sizeof in->damage, damage);
}

// Damaged compressed data: where in the file and what, how much of the
// log was inflated, and how far the replay got (last_cycle, -1 before a
// frame).
static void ReportDamagedPacked(const LogInput& in, int last_cycle) {
  char first[100] = "", how_far[60] = "; no frame was read";
  if (in.first_malformed_at >= 0)
    snprintf(first, sizeof first, "; the first malformed record is at byte %lld of the log", in.first_malformed_at);
  if (last_cycle >= 0) snprintf(how_far, sizeof how_far, "; the replay ends at cycle %d", last_cycle);
  char text[400];
  snprintf(text, sizeof text, "The compressed log is damaged %s byte %lld of the file: %s (%lld bytes of the log "
           "inflated%s)%s%s",
           in.checksum_failed ? "before" : "at", in.damaged_at, in.damage, in.offset + (long long)in.length,
           in.checksum_failed ? "" : " before it", first, how_far);
  my_error(text);
}

int ReadLogRecords(LogInput* in, LogFormat format, const LogSink& sink) {
  switch (format) {
    case LF_V1:
    case LF_V2:
    case LF_V3:
      return ReadBinaryLog(in, format, sink);
    case LF_V4:
    case LF_V5:
    case LF_V6:
      return ReadTextLog(in, format, sink);
    case LF_Json:
      return ReadJsonLog(in, sink);
    case LF_Unknown:
      break;
  }
  return ES_BadLog;
}

// ---- the replay ----

// Until the coach's shutdown flag is set (by a signal) the replay goes on.
static bool ReplayFrameToMemory(void* context, const ReplayFrame& frame) {
  CoachInfo* coach = static_cast<CoachInfo*>(context);
  IncorporateFrame(frame, coach);
  return !coach->shutdown;
}

bool ParseTypeChange(const char* text, size_t length, TeamSide* side, int* number, int* type) {
  static const char kHead[] = "(change_player_type ";
  const size_t head = sizeof kHead - 1;
  if (length <= head || length >= 64 || memcmp(text, kHead, head) != 0) return false;
  char copy[64];
  memcpy(copy, text, length);
  copy[length] = '\0';
  char letter, close;
  // Nine digits at most: a longer number would not fit an int.
  if (sscanf(copy + head, "%c %9d %9d%c", &letter, number, type, &close) != 4 || close != ')') return false;
  if (letter != 'l' && letter != 'r') return false;
  *side = letter == 'l' ? TS_Left : TS_Right;
  return *number >= 1 && *number <= LOG_PLAYERS / 2 && *type >= 0;
}

// The referee's words, as a coach hears them (a goalkeeper's catch, cards,
// goals), the teams' logos, and the server's last word: the final score.
static bool ReplayMessage(void* context, int, int, const char* text, size_t length) {
  CoachInfo* coach = static_cast<CoachInfo*>(context);
  if (NoteLoggedTile(&coach->logos, text, length)) return !coach->shutdown;
  static const char kReferee[] = "(referee ";
  const size_t head = sizeof kReferee - 1;
  if (length > head && memcmp(text, kReferee, head) == 0) {
    char word[64];
    size_t n = length - head < sizeof word - 1 ? length - head : sizeof word - 1;
    memcpy(word, text + head, n);
    word[n] = '\0';
    Parse_Referee_Sound(word, coach);
    return !coach->shutdown;
  }
  TeamSide side;
  int number, type;
  if (ParseTypeChange(text, length, &side, &number, &type)) {
    coach->NoteType(side, number, type);
    return !coach->shutdown;
  }
  GameAnalysis& a = coach->analysis;
  int score[2], penalties[2];
  if (!ParseResultMessage(text, length, coach->left_team_name, coach->right_team_name, score, penalties))
    return !coach->shutdown;
  for (int s = 0; s < 2; s++) {
    coach->NoteScore((TeamSide)s, score[s]);
    a.penalties[s] = penalties[s];
  }
  a.result_seen = TRUE;
  CopyText(a.result_text, length + 1 < sizeof a.result_text ? length + 1 : sizeof a.result_text, text);
  return !coach->shutdown;
}

static bool ReplayParams(void* context, const ParamValues& values) {
  CoachInfo* coach = static_cast<CoachInfo*>(context);
  ApplyParams(values, coach);
  return !coach->shutdown;
}

LogSink ReplaySink(CoachInfo* coach) { return {coach, ReplayFrameToMemory, ReplayMessage, ReplayParams}; }

// A stop signal ends the replay where it is: a report of part of a game
// would pass for the whole, so none is written.
static int StoppedReplay(CoachInfo* coach, LogInput* in) {
  if (in != nullptr) CloseLogInput(in);
  printf("Stopped by a signal (%d) in the replay of %s at cycle %d: no report\n", (int)coach->stop_signal,
         coach->log_fn, coach->analysis.last_time);
  fflush(stdout);
  return ES_Signal + coach->stop_signal;
}

// ---- the replay's steps ----

// The coach's state made ready for a replay; ES_Ok, or why not.
static int BeginReplay(CoachInfo* coach) {
  if (coach->cycles_to_store < 2) {
    my_error("Need to store at least 2 cycles to analyze log files");
    return ES_Setup;
  }
  if (!coach->InitializeAll()) {
    my_error("Memory failed to initialize");
    return ES_Setup;
  }
  // A replay only watches; every frame of a log carries its play mode.
  coach->analyze_log = TRUE;
  coach->mode_known = TRUE;
  printf("Coach started, analyzing log file '%s'\n", coach->log_fn);
  fflush(stdout);
  if (coach->log_fn[0] == '\0') {
    my_error("No logfile specified");
    my_error("Could not open log file");
    return ES_BadLog;
  }
  return ES_Ok;
}

// Opens the log; ES_Ok, or why not (the input closed).
static int OpenLog(CoachInfo* coach, LogInput* in) {
  if (coach->stop_signal != 0) return StoppedReplay(coach, nullptr);
  if (!OpenLogInput(in, coach->log_fn)) {
    if (coach->stop_signal != 0) return StoppedReplay(coach, nullptr);
    char text[400];
    snprintf(text, sizeof text, "Can't open log file %.255s: %s", coach->log_fn, strerror(errno));
    my_error(text);
    return ES_BadLog;
  }
  // A signal may have cut the first read short.
  if (coach->stop_signal != 0) return StoppedReplay(coach, in);
  return ES_Ok;
}

// The log's format by its first bytes; ES_Ok, or why it is none read here
// (the input closed).
static int DetectFormat(CoachInfo* coach, LogInput* in, LogFormat* format) {
  size_t seen = FillLog(in, 16);
  if (coach->stop_signal != 0) return StoppedReplay(coach, in);
  *format = DetectLogFormat(in->data, seen);
  if (*format != LF_Unknown) return ES_Ok;
  if (in->failed && in->gzip) {
    ReportDamagedPacked(*in, -1);
  } else {
    char start[80], text[640];
    DescribeStart(in->data, seen, start, sizeof start);
    snprintf(text, sizeof text,
             "%.255s is no game log read here: it begins with %s%s; read are the versions 1 to 6 and JSON that the "
             "soccer server writes, plain or gzip-compressed",
             coach->log_fn, start, in->gzip ? " once inflated" : "");
    my_error(text);
  }
  CloseLogInput(in);
  return ES_BadLog;
}

// Every record into the coach's state; the status of the reading, and in
// source where a fault of the file ended it, what it is and how far the
// replay got.
static int ReplayRecords(CoachInfo* coach, LogInput* in, LogFormat format, ReportSource* source) {
  PrepareReplay(coach->log_fn, coach);
  int status = ReadLogRecords(in, format, ReplaySink(coach));
  if (coach->stop_signal != 0) return status;
  // A damaged record of a compressed log may be damaged compressed data
  // that only the checksum at the stream's end shows: it is read to there.
  if (status == ES_BadLog && in->gzip && !in->failed) {
    while (!in->at_end) {
      ConsumeLog(in, in->length);
      RefillLog(in, LOG_WINDOW);
    }
  }
  const GameAnalysis& a = coach->analysis;
  if (in->failed) {
    if (in->gzip) {
      ReportDamagedPacked(*in, a.frames > 0 ? a.last_time : -1);
      source->damaged_packed = true;
      source->damage_before = in->checksum_failed;
    } else {
      char text[120];
      snprintf(text, sizeof text, "The log could not be read past byte %lld", in->offset + (long long)in->length);
      my_error(text);
      in->damaged_at = in->offset + (long long)in->length;
      CopyText(in->damage, sizeof in->damage, "the file could not be read further");
    }
    status = ES_BadLog;
  }
  if (status == ES_BadLog) {
    // The input is closed before the report is written.
    static char damage[sizeof in->damage];
    CopyText(damage, sizeof damage, in->damage);
    source->damaged_at = in->damaged_at;
    source->damage = damage;
    source->read_to = a.frames > 0 ? a.last_time : -1;
  }
  return status;
}

// Without the server's last word, a log that ends inside a record or
// before time_over was cut (unless the replay was stopped): the status
// then, and the cycle in source.
static int JudgeEnding(CoachInfo* coach, const LogInput& in, int status, ReportSource* source) {
  const GameAnalysis& a = coach->analysis;
  bool ended = a.result_seen || (a.mode_count[PM_Time_Over] > 0 && !in.cut);
  if (status == ES_Ok && !coach->shutdown && !ended) {
    if (a.frames > 0) {
      source->cut_at = a.last_time;
      fprintf(stderr, "The log is cut: it ends at cycle %d, %s; the report is of what was read\n", a.last_time,
              in.cut ? "inside a record" : "before the game's end (no result and no time_over)");
    } else {
      fprintf(stderr, "The log is cut: it ends %s, before any frame\n",
              in.cut ? "inside its first record" : "after its header");
    }
    fflush(stderr);
    status = ES_CutLog;
  }
  // Records skipped as malformed: the log is damaged, though read to its end.
  source->malformed = in.malformed;
  source->first_malformed_at = in.first_malformed_at;
  if (in.malformed > 0) status = ES_BadLog;
  return status;
}

// What was read is reported, also when a fault ended the reading; the
// status, ES_Setup when the report could not be written.
static int ReportReplay(CoachInfo* coach, LogFormat format, bool compressed, ReportSource source, int status) {
  if (coach->analysis.frames == 0) {
    printf("No frame in the log: no report\n");
    return status;
  }
  char sources[640];
  ReportParameters parameters;
  BuildReportParameters(*coach, &parameters);
  ParameterSourcesLine(parameters, sources, sizeof sources);
  if (sources[0] != '\0') {
    fprintf(stderr, "Parameters not in the log: %s\n", sources);
    fflush(stderr);
  }
  char kind[64];
  snprintf(kind, sizeof kind, "game log %s%s", LogFormatName(format), compressed ? ", gzip-compressed" : "");
  source.format = kind;
  if (!WriteGameReport(*coach, source, coach->output_directory, stdout) && status != ES_BadLog) status = ES_Setup;
  return status;
}

int AnalyzeLogLoop(CoachInfo* coach, char* ending, size_t ending_size) {
  int status = BeginReplay(coach);
  if (status != ES_Ok) return status;
  static LogInput in;
  status = OpenLog(coach, &in);
  if (status != ES_Ok) return status;
  LogFormat format;
  status = DetectFormat(coach, &in, &format);
  if (status != ES_Ok) return status;
  ReportSource source = {coach->log_fn, nullptr};
  status = ReplayRecords(coach, &in, format, &source);
  if (coach->stop_signal != 0) return StoppedReplay(coach, &in);
  status = JudgeEnding(coach, in, status, &source);
  bool compressed = in.gzip;
  CloseLogInput(&in);
  if (ending != nullptr) LogEndingText(source, ending, ending_size);
  return ReportReplay(coach, format, compressed, source, status);
}
