// The world model: a ring of the most recent cycles.
#ifndef WORLD_MEMPOSITION_H
#define WORLD_MEMPOSITION_H

#include <csignal>
#include <fstream>

#include "geometry/geometry.h"
#include "options/MemOption.h"
#include "core/playmode.h"
#include "utils/utils.h"

class PlayerInfo {
public:
  TeamSide side;
  int number;
  Vector pos;
  Vector vel;
  float body_angle;
  float neck_angle;

  PlayerInfo() { Reset(); }
  void Reset();
};

class BallInfo {
public:
  Vector pos;
  Vector vel;

  BallInfo() { Reset(); }
  void Reset();
};

class CycleInfo {
public:
  // Player slots per team, shared by all nodes.
  static int players_per_side;

  CycleInfo* prev;
  CycleInfo* next;
  int time;
  PlayMode play_mode;
  PlayerInfo* players;
  BallInfo ball;

  CycleInfo();
  ~CycleInfo();
  CycleInfo(const CycleInfo&) = delete;
  CycleInfo& operator=(const CycleInfo&) = delete;

  void ResetData();
  PlayerInfo* GetPlayer(TeamSide side, int number);
};

class PositionInfo : public OptionInfo {
public:
  CycleInfo* current_cycle;
  PlayMode play_mode;
  int cycles_begun;
  // Set by the session's silence or a stop signal; the signal's number,
  // 0 when none came. Written by signal handlers, so of sig_atomic_t.
  volatile sig_atomic_t shutdown;
  volatile sig_atomic_t stop_signal;
  std::ofstream coach_log;

  PositionInfo();
  ~PositionInfo();

  int Initialize();
  void BeginNewCycle(int time);
  void SetBallInfo(Vector pos, Vector vel);
  void SetPlayerInfo(TeamSide side, int number, Vector pos, Vector vel, float body_angle, float neck_angle);
  // Returns the side of the team, or TS_None when the player was dropped.
  TeamSide SetPlayerInfo(const char* team, int number, Vector pos, Vector vel, float body_angle, float neck_angle);

  int GetTime();
  PlayMode GetPlayMode();
  BallInfo* GetBall();
  PlayerInfo* GetPlayer(int index);
  PlayerInfo* GetPlayer(TeamSide side, int number);
  CycleInfo* GetBackInfo(int past);
  PlayMode GetPrevPlayMode(int past);
  BallInfo* GetPrevBall(int past);
  PlayerInfo* GetPrevPlayer(int past, TeamSide side, int number);
  PlayerInfo* GetPrevPlayer(int past, int index);
  int SortPlayersByDistanceToPoint(TeamSide side, Vector point, int* numbers);
};

#endif
