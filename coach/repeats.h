// The server's refusals and errors, each reported once and then counted:
// a partial team would otherwise print the same refusal at every sight.
#ifndef COACH_REPEATS_H
#define COACH_REPEATS_H

#define MAX_REPEATS 16
#define REPEAT_KEY 128
// Sights without the answer after which its repetition has stopped.
#define REPEAT_QUIET_SIGHTS 50
// Sights after which a repetition still going on is counted in a line.
#define REPEAT_REPORT_SIGHTS 600

struct RepeatedAnswer {
  char key[REPEAT_KEY];  // "no_such_player for (change_player_type 9 7)"
  int count;             // times since the last line about it
  int since;             // the cycle of the first of those
  int last_sight;        // the sight when it last came
  int reported_sight;    // the sight of the last line about it
};

struct RepeatLog {
  RepeatedAnswer entries[MAX_REPEATS];
  int used;
};

// The answer of the key came at the cycle and sight: TRUE the first time,
// when the caller reports it in full; later ones are only counted.
bool NoteRepeat(RepeatLog* log, const char* key, int cycle, int sight);
// Once a sight: "KEY: N times since cycle C" for a repetition that has
// stopped (then forgotten) or has gone on for REPEAT_REPORT_SIGHTS.
void TickRepeats(RepeatLog* log, int sight);
// At the end: the line of every repetition still counted.
void FlushRepeats(RepeatLog* log);

#endif
