// The match report's files and the figures its parts share.
#include "report/report.h"

#include "parse/paramtable.h"
#include "utils/saturate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

static bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

void WriteJsonText(FILE* out, const char* text) {
  for (const unsigned char* p = (const unsigned char*)text; *p != '\0'; p++) {
    if (*p == '"' || *p == '\\') {
      fputc('\\', out);
      fputc(*p, out);
    } else {
      fputc(printable(*p) ? *p : '?', out);
    }
  }
}

void WriteHtmlText(FILE* out, const char* text) {
  for (const unsigned char* p = (const unsigned char*)text; *p != '\0'; p++) {
    switch (*p) {
      case '&': fputs("&amp;", out); break;
      case '<': fputs("&lt;", out); break;
      case '>': fputs("&gt;", out); break;
      case '"': fputs("&quot;", out); break;
      case '\'': fputs("&#39;", out); break;
      default: fputc(printable(*p) ? *p : '?', out);
    }
  }
}

// A server parameter's value as the coach holds it.
static double HeldValue(const CoachInfo& coach, const ServerParam& p, bool* integer) {
  *integer = true;
  switch (p.use) {
    case PU_Option:
    case PU_HalfTime: {
      const OptionEntry* e = FindOption(p.name);
      if (e == nullptr) return 0;
      const char* field = reinterpret_cast<const char*>(static_cast<const OptionInfo*>(&coach)) + e->offset;
      if (e->kind == OK_Float) {
        *integer = false;
        return *reinterpret_cast<const float*>(field);
      }
      return *reinterpret_cast<const int*>(field);
    }
    case PU_Halfs: return coach.nr_normal_halfs;
    case PU_TypeCount: return coach.player_type_count;
    case PU_SubsMax: return coach.subs_max;
    case PU_PtMax: return coach.pt_max;
    case PU_TypeId:
    case PU_TypeValue:
    case PU_Physics: break;
  }
  return 0;
}

bool ReportedParameter(const CoachInfo& coach, int index, const char** name, double* value, bool* integer,
                       const char** source) {
  for (ParamKind kind : {PK_Server, PK_Player}) {
    int count;
    const ServerParam* table = ParamsOf(kind, &count);
    for (int k = 0; k < count; k++) {
      if (!table[k].reported || index-- > 0) continue;
      *name = table[k].name;
      *value = HeldValue(coach, table[k], integer);
      *source = ParamSourceName((ParamSource)coach.param_source[kind][k]);
      return true;
    }
  }
  *source = "derived";
  // The coach's own figures beside the server's.
  switch (index) {
    case 0:
      *name = "team_size";
      *value = coach.team_size;
      *integer = true;
      return true;
    case 1:
      *name = "kick_threshold";
      *value = coach.kick_threshold;
      *integer = false;
      return true;
  }
  return false;
}

// Appends "name value" to the part of the line for one source.
static void AppendParameter(char* part, size_t size, const char* name, double value, bool integer) {
  size_t used = strnlen(part, size);
  if (used + 1 >= size) return;
  if (integer) {
    snprintf(part + used, size - used, "%s%s %lld", used ? ", " : "", name, (long long)value);
  } else {
    snprintf(part + used, size - used, "%s%s %g", used ? ", " : "", name, value);
  }
}

void ParameterSourcesLine(const CoachInfo& coach, char* line, size_t size) {
  char estimated[300] = "", options[300] = "";
  const char *name, *source;
  double value;
  bool integer;
  for (int i = 0; ReportedParameter(coach, i, &name, &value, &integer, &source); i++) {
    if (strcmp(source, "estimated") == 0) AppendParameter(estimated, sizeof estimated, name, value, integer);
    if (strcmp(source, "options") == 0) AppendParameter(options, sizeof options, name, value, integer);
  }
  snprintf(line, size, "%s%s%s%s%s", estimated[0] ? "estimated from the game: " : "", estimated,
           estimated[0] && options[0] ? "; " : "", options[0] ? "from the options: " : "", options);
}

int TeamColour(const CoachInfo& coach, TeamSide side) {
  const char* names[2] = {coach.left_team_name, coach.right_team_name};
  int own;
  if (strcmp(names[0], coach.team_name) == 0) {
    own = 0;
  } else if (strcmp(names[1], coach.team_name) == 0) {
    own = 1;
  } else {
    own = strcmp(names[0], names[1]) <= 0 ? 0 : 1;
  }
  return side == own ? 0 : 1;
}

const char* TeamColourText(int colour) { return colour == 0 ? "#2b6cd4" : colour == 1 ? "#d7332b" : "#808080"; }

const char* LogEndingName(const ReportSource& source) {
  if (source.stopped_at >= 0) return "stopped";
  if (source.damaged_at >= 0 || source.malformed > 0) return "damaged";
  if (source.cut_at >= 0) return "cut";
  return "whole";
}

void LogEndingText(const ReportSource& source, char* text, size_t size) {
  if (size == 0) return;
  text[0] = '\0';
  if (source.stopped_at >= 0) {
    snprintf(text, size, "stopped at cycle %d, before the game's end", source.stopped_at);
    return;
  }
  char skipped[140] = "";
  if (source.malformed > 0)
    snprintf(skipped, sizeof skipped, "%d malformed record%s skipped, the first at byte %lld of the log",
             source.malformed, source.malformed == 1 ? "" : "s", source.first_malformed_at);
  if (source.damaged_at >= 0) {
    char what[160] = "";
    if (source.damage[0] != '\0') snprintf(what, sizeof what, " (%s)", source.damage);
    char how_far[60] = "";
    if (source.read_to >= 0) snprintf(how_far, sizeof how_far, ": the replay ends at cycle %d", source.read_to);
    snprintf(text, size, "damaged %s byte %lld%s%s%s%s%s", source.damage_before ? "before" : "at", source.damaged_at,
             source.damaged_packed ? " of the compressed file" : "", what, how_far, skipped[0] ? "; " : "", skipped);
  } else if (source.malformed > 0) {
    snprintf(text, size, "damaged: %s", skipped);
  } else if (source.cut_at >= 0) {
    snprintf(text, size, "cut at cycle %d", source.cut_at);
  }
}

double KickPrecision(const KickScore& score) {
  return score.detected > 0 ? (double)score.matched / score.detected : -1;
}

double KickRecall(const KickScore& score) {
  return score.counted > 0 ? (double)score.matched / score.counted : -1;
}

void GetSideFigures(const CoachInfo& coach, TeamSide side, SideFigures* f) {
  const GameAnalysis& a = coach.analysis;
  const char* name = side == TS_Left ? coach.left_team_name : coach.right_team_name;
  f->name = name[0] != '\0' ? name : side == TS_Left ? "left" : "right";
  f->score = a.score[side];
  f->kicks = f->passes = f->lost = 0;
  // Sums in 64 bits: a log's counters may stand at the largest int.
  long long kicks[2] = {0, 0}, passes = 0, lost = 0;
  for (int n = 1; n < ANALYSIS_PLAYERS; n++) {
    for (int s = 0; s < 2; s++) kicks[s] += a.kicks[s][n];
    passes += a.passes[side][n];
    lost += a.lost[side][n];
  }
  f->kicks = saturate_int((double)kicks[side]);
  f->passes = saturate_int((double)passes);
  f->lost = saturate_int((double)lost);
  // A team that never kicked never had the ball: its cycles after a
  // restart that it did not take are nobody's.
  int held[2];
  for (int s = 0; s < 2; s++) held[s] = kicks[s] > 0 ? a.possession[s] : 0;
  f->possession = held[side];
  int both = held[0] + held[1];
  f->possession_share = both > 0 ? (double)held[side] / both : 0;
  // The left team attacks the goal at positive x.
  f->shots = side == TS_Left ? coach.shots_at_right_goal : coach.shots_at_left_goal;
  f->goals_from_shots = side == TS_Left ? coach.scored_at_right_goal : coach.scored_at_left_goal;
}

// Keeps letters, digits, '-', '_' and '.'; never begins with '.'.
static void safe_name(const char* from, size_t length, char* name, size_t size) {
  size_t n = 0;
  for (size_t i = 0; i < length && n + 1 < size; i++) {
    char c = from[i];
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || (c == '.' && n > 0);
    name[n++] = keep ? c : '_';
  }
  if (n == 0 && size > 1) name[n++] = '_';
  if (size > 0) name[n] = '\0';
}

static bool ends_with(const char* text, size_t length, const char* tail) {
  size_t n = strlen(tail);
  return length >= n && memcmp(text + length - n, tail, n) == 0;
}

void ReportName(const CoachInfo& coach, const char* path, int stopped_at, char* name, size_t size) {
  if (path != nullptr && path[0] != '\0') {
    const char* base = strrchr(path, '/');
    base = base != nullptr ? base + 1 : path;
    size_t length = strlen(base);
    if (ends_with(base, length, ".gz")) length -= 3;
    if (ends_with(base, length, ".rcg")) length -= 4;
    safe_name(base, length, name, size);
    return;
  }
  // A live game: when it ended, and who played.
  char text[160];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[20];
  strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  SideFigures left, right;
  GetSideFigures(coach, TS_Left, &left);
  GetSideFigures(coach, TS_Right, &right);
  int n = snprintf(text, sizeof text, "%s-%s_%d-vs-%s_%d", stamp, left.name, left.score, right.name, right.score);
  // A game stopped before its end says so in its name too.
  if (stopped_at >= 0 && n > 0 && (size_t)n < sizeof text)
    snprintf(text + n, sizeof text - (size_t)n, "-stopped_at_%d", stopped_at);
  safe_name(text, strlen(text), name, size);
}

namespace {

struct ReportFile {
  void (*write)(FILE*, const CoachInfo&, const ReportSource&);
  const CoachInfo* coach;
  const ReportSource* source;
};

void WriteReportFile(FILE* out, const void* context) {
  const ReportFile* f = static_cast<const ReportFile*>(context);
  f->write(out, *f->coach, *f->source);
}

bool WriteOneReport(const char* path, void (*write)(FILE*, const CoachInfo&, const ReportSource&),
                    const CoachInfo& coach, const ReportSource& source) {
  ReportFile file = {write, &coach, &source};
  return WriteWholeFile(path, WriteReportFile, &file);
}

}  // namespace

bool WriteReportFiles(const CoachInfo& coach, const ReportSource& source, const char* folder, const char* name,
                      char* json_path, char* html_path, size_t path_size) {
  if (!PathInFolder(json_path, path_size, folder, name, ".json") ||
      !PathInFolder(html_path, path_size, folder, name, ".html")) {
    my_error("The report's path is too long: %.200s", folder);
    return false;
  }
  if (!MakeFolder(folder)) {
    my_error("Cannot make the report folder %.200s: %s", folder, strerror(errno));
    return false;
  }
  const char* failed = nullptr;
  if (!WriteOneReport(json_path, WriteJsonReport, coach, source)) {
    failed = json_path;
  } else if (!WriteOneReport(html_path, WriteHtmlReport, coach, source)) {
    failed = html_path;
  }
  if (failed != nullptr) {
    my_error("Cannot write the report %.200s: %s", failed, strerror(errno));
    return false;
  }
  return true;
}

bool WriteGameReport(const CoachInfo& coach, const ReportSource& source, const char* folder, FILE* summary) {
  char name[200], json_path[1024], html_path[1024];
  ReportName(coach, source.path, source.stopped_at, name, sizeof name);
  bool written = WriteReportFiles(coach, source, folder, name, json_path, html_path, sizeof json_path);
  if (summary != nullptr) {
    WriteSummary(summary, coach, source);
    if (written) fprintf(summary, "  report: %s, %s\n", json_path, html_path);
    fflush(summary);
  }
  return written;
}
