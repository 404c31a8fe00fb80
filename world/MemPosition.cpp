#include "world/MemPosition.h"

#include <cstdio>
#include <new>

int CycleInfo::players_per_side = 0;

void PlayerInfo::Reset() {
  side = TS_None;
  number = 0;
  pos = Vector(0, 0);
  vel = Vector(0, 0);
  body_angle = 0;
  neck_angle = 0;
}

void BallInfo::Reset() {
  pos = Vector(0, 0);
  vel = Vector(0, 0);
}

CycleInfo::CycleInfo() {
  prev = nullptr;
  next = nullptr;
  time = -1;
  play_mode = PM_Before_Kick_Off;
  ball.Reset();
  // A null array marks a node that could not be built (see Initialize).
  players = new (std::nothrow) PlayerInfo[2 * players_per_side];
  ResetData();
}

CycleInfo::~CycleInfo() { delete[] players; }

void CycleInfo::ResetData() {
  time = -1;
  if (players != nullptr) {
    for (int i = 0; i < 2 * players_per_side; i++) players[i].Reset();
  }
  ball.Reset();
}

PlayerInfo* CycleInfo::GetPlayer(TeamSide side, int number) {
  if (side != TS_Left && side != TS_Right) {
    my_error("Tried to get player with bad side: %d", (int)side);
    return nullptr;
  }
  if (number <= 0 || number > players_per_side) {
    my_error("Tried to get player with bad nubmer: %d", number);
    return nullptr;
  }
  return &players[side * players_per_side + number - 1];
}

PositionInfo::PositionInfo() {
  current_cycle = nullptr;
  play_mode = PM_Before_Kick_Off;
  cycles_begun = 0;
  shutdown = FALSE;
  stop_signal = 0;
  // Copied before the options are read: the slots per side stay at the
  // default team size whatever team_size is set to later.
  CycleInfo::players_per_side = team_size;
}

// Frees every node of the ring, walking next from the current node.
static void FreeRing(CycleInfo* start) {
  if (start == nullptr) return;
  CycleInfo* node = start;
  do {
    CycleInfo* after = node->next;
    delete node;
    node = after;
  } while (node != nullptr && node != start);
}

PositionInfo::~PositionInfo() {
  FreeRing(current_cycle);
  if (coach_log.is_open()) coach_log.close();
}

int PositionInfo::Initialize() {
  if (cycles_to_store < 1) {
    my_error("Cannot store fewer than one cycle: %d", cycles_to_store);
    return 0;
  }
  FreeRing(current_cycle);
  current_cycle = nullptr;

  CycleInfo* first = nullptr;
  CycleInfo* last = nullptr;
  for (int i = 0; i < cycles_to_store; i++) {
    CycleInfo* node = new (std::nothrow) CycleInfo;
    if (node == nullptr || node->players == nullptr) {
      my_error("Initialize failed?");
      delete node;
      if (last != nullptr) last->next = nullptr;
      FreeRing(first);
      return 0;
    }
    node->prev = last;
    if (last != nullptr) last->next = node;
    if (first == nullptr) first = node;
    last = node;
  }
  first->prev = last;
  last->next = first;
  current_cycle = first;

  if (save_log) {
    char name[200];
    snprintf(name, sizeof(name), "Coach-%s.log", team_name);
    coach_log.open(name, std::ios::out | std::ios::trunc);
    if (!coach_log.good()) my_error("could not open log file");
  }
  return 1;
}

void PositionInfo::BeginNewCycle(int time) {
  if (current_cycle == nullptr) return;
  current_cycle = current_cycle->next;
  current_cycle->ResetData();
  current_cycle->time = time;
  current_cycle->play_mode = play_mode;
  cycles_begun++;
}

void PositionInfo::SetBallInfo(Vector pos, Vector vel) {
  if (current_cycle == nullptr) return;
  current_cycle->ball.pos = pos;
  current_cycle->ball.vel = vel;
}

void PositionInfo::SetPlayerInfo(TeamSide side, int number, Vector pos, Vector vel, float body_angle,
                                 float neck_angle) {
  if (current_cycle == nullptr) return;
  PlayerInfo* player = current_cycle->GetPlayer(side, number);
  if (player == nullptr) return;
  player->side = side;
  player->number = number;
  player->pos = pos;
  player->vel = vel;
  player->body_angle = body_angle;
  player->neck_angle = neck_angle;
}

// Team names are compared on the part that fits a name field, so a name
// that was cut when it was stored still matches itself.
// Letter case aside (the coach runs in the C locale, where only A to Z
// have other cases); most names differ at their first letters.
static inline unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }

static bool SameTeamName(const char* team, const char* stored, size_t capacity) {
  for (size_t i = 0; i + 1 < capacity; i++) {
    unsigned char a = (unsigned char)team[i], b = (unsigned char)stored[i];
    if (a != b && lower(a) != lower(b)) return false;
    if (a == '\0') return true;
  }
  return true;
}

TeamSide PositionInfo::SetPlayerInfo(const char* team, int number, Vector pos, Vector vel, float body_angle,
                                     float neck_angle) {
  TeamSide side;
  if (SameTeamName(team, left_team_name, sizeof(left_team_name))) {
    side = TS_Left;
  } else if (SameTeamName(team, right_team_name, sizeof(right_team_name))) {
    side = TS_Right;
  } else if (left_team_name[0] == '\0') {
    CopyText(left_team_name, sizeof(left_team_name), team);
    side = TS_Left;
  } else if (right_team_name[0] == '\0') {
    CopyText(right_team_name, sizeof(right_team_name), team);
    side = TS_Right;
  } else {
    my_error("Told to set player for team that does not exist!");
    return TS_None;
  }
  SetPlayerInfo(side, number, pos, vel, body_angle, neck_angle);
  return side;
}

int PositionInfo::GetTime() { return current_cycle != nullptr ? current_cycle->time : 0; }

PlayMode PositionInfo::GetPlayMode() {
  return current_cycle != nullptr ? current_cycle->play_mode : PM_Before_Kick_Off;
}

BallInfo* PositionInfo::GetBall() { return current_cycle != nullptr ? &current_cycle->ball : nullptr; }

// The slot at a player index of a cycle, or null when the index lies
// beyond the node's slots or the slot is empty.
static PlayerInfo* PlayerAtIndex(CycleInfo* cycle, int index) {
  if (cycle == nullptr || index >= 2 * CycleInfo::players_per_side) return nullptr;
  PlayerInfo* player = &cycle->players[index];
  return player->side == TS_None ? nullptr : player;
}

static bool PlayerIndexInRange(int index, int team_size) {
  if (index < 0 || index >= 2 * team_size) {
    my_error("Trying to get a player out of range: %d", index);
    return false;
  }
  return true;
}

PlayerInfo* PositionInfo::GetPlayer(int index) {
  if (!PlayerIndexInRange(index, team_size)) return nullptr;
  return PlayerAtIndex(current_cycle, index);
}

// The slot of a player in a cycle, or null for an empty slot or a bad
// side or number.
static PlayerInfo* PresentPlayer(CycleInfo* cycle, TeamSide side, int number) {
  if (cycle == nullptr) return nullptr;
  PlayerInfo* player = cycle->GetPlayer(side, number);
  if (player == nullptr || player->side == TS_None) return nullptr;
  return player;
}

PlayerInfo* PositionInfo::GetPlayer(TeamSide side, int number) {
  return PresentPlayer(current_cycle, side, number);
}

CycleInfo* PositionInfo::GetBackInfo(int past) {
  if (past >= cycles_begun) return nullptr;
  if (past >= cycles_to_store) {
    my_error("Tried to get cycles to far in the past: %d >= %d", past, cycles_to_store);
    return nullptr;
  }
  CycleInfo* cycle = current_cycle;
  for (int i = 0; i < past && cycle != nullptr; i++) cycle = cycle->prev;
  return cycle;
}

PlayMode PositionInfo::GetPrevPlayMode(int past) {
  CycleInfo* cycle = GetBackInfo(past);
  return cycle != nullptr ? cycle->play_mode : PM_No_Mode;
}

BallInfo* PositionInfo::GetPrevBall(int past) {
  CycleInfo* cycle = GetBackInfo(past);
  return cycle != nullptr ? &cycle->ball : nullptr;
}

PlayerInfo* PositionInfo::GetPrevPlayer(int past, TeamSide side, int number) {
  return PresentPlayer(GetBackInfo(past), side, number);
}

PlayerInfo* PositionInfo::GetPrevPlayer(int past, int index) {
  if (!PlayerIndexInRange(index, team_size)) return nullptr;
  return PlayerAtIndex(GetBackInfo(past), index);
}

int PositionInfo::SortPlayersByDistanceToPoint(TeamSide side, Vector point, int* numbers) {
  // Room for both teams at the largest team size.
  const int max_players = 2 * 11;
  float distances[max_players];
  int count = 0;
  for (int s = TS_Left; s <= TS_Right; s++) {
    if (side != TS_Both && side != s) continue;
    for (int number = 1; number <= team_size && count < max_players; number++) {
      PlayerInfo* player = GetPlayer((TeamSide)s, number);
      if (player == nullptr) continue;
      numbers[count] = number;
      distances[count] = player->pos.dist(point);
      count++;
    }
  }
  BubbleSort(count, numbers, distances);
  return count;
}
