// Messages to the team's players: the tactic and the statistics report.
#include <cstdio>
#include <cstring>

#include "coach/MemCoach.h"

void CoachInfo::ChangeTactic(int new_tactic) {
  if (new_tactic == tactic) return;
  tactic = new_tactic;
  tactic_changed = TRUE;
}

void CoachInfo::TacticalAnalysis() {
  tactic_changed = FALSE;
}

void CoachInfo::SendCoachMessage() {
  char message[1000] = "";
  if (tactic_changed) snprintf(message, sizeof message, " (ct %d)", tactic);
  if (message[0] != '\0' && Say(this, message) == 0) TellDecision("said at %d: tactic%s", GetTime(), message);
}

// Appends piece to the text in buffer, cut to the buffer's size.
static void append(char* buffer, size_t size, const char* piece) {
  size_t used = strlen(buffer);
  snprintf(buffer + used, size - used, "%s", piece);
}

// A share of a count; 0 when there is nothing to share.
static float share(int part, int whole) {
  return whole == 0 ? 0.0f : (float)part / (float)whole;
}

void CoachInfo::ComposeCoachMessageComplete(char* report, size_t size) const {
  char piece[100];
  if (size == 0) return;
  report[0] = '\0';

  snprintf(piece, sizeof piece, "%d %1.0f %d %d ", num_goalie_kicks, share(goalie_hold_cycles, num_goalie_kicks),
           goalie_kicks_crossing, num_kick_clusters);
  append(report, size, piece);

  // The report is in the frame of a team that plays from left to right.
  float frame = my_side == TS_Left ? 1.0f : -1.0f;
  for (int i = 0; i < num_kick_clusters && i < MAX_KICK_CLUSTERS; i++) {
    const KickClusterInfo& cluster = kick_clusters[i];
    snprintf(piece, sizeof piece, "%d %1.2f %1.2f %d ", cluster.count, cluster.centre.x * frame,
             cluster.centre.y * frame, cluster.same_receiver ? 1 : 0);
    append(report, size, piece);
    if (cluster.same_receiver) {
      snprintf(piece, sizeof piece, "%d ", cluster.receiver);
      append(report, size, piece);
    }
  }

  snprintf(piece, sizeof piece, "%1.2f %1.2f %1.2f %d %d %d %d ", share(their_possession_count, play_on_count),
           share(my_possession_count, play_on_count), share(spare_count, play_on_count), shots_at_left_goal,
           scored_at_left_goal, shots_at_right_goal, scored_at_right_goal);
  append(report, size, piece);
}

void CoachInfo::SendCoachMessageComplete() {
  char report[1000];
  ComposeCoachMessageComplete(report, sizeof report);
  Say(this, report);
}
