// The server's parameters that the coach takes, once: one row each, with
// its name, its place in each form that carries it, its sane range and
// where its value goes. The live messages, every game log reader and the
// report read this table.
#ifndef PARSE_PARAMTABLE_H
#define PARSE_PARAMTABLE_H

#include <cstddef>

#include "coach/MemCoach.h"
#include "core/params.h"

// One parameter. Rows are written with the named steps below, so that a
// row reads as what it says:
//   Param("ball_decay").Position(27).LogFixed(108).Above(0).UpTo(1).Into(&CoachInfo::ball_decay).Option()
struct ServerParam {
  const char* name = "";
  ParamKind kind = PK_Server;
  int position = -1;    // in the positional form of protocol 7; -1 when it lacks it
  int log_offset = -1;  // in the record of its kind in a version 3 log; -1 when it has none
  bool log_fixed = false;  // stored there as a real times 65536; else a 16-bit integer
  // The values taken: min (excluded when min_open) to max; a value outside
  // is refused.
  double min = -1e30, max = 1e30;
  bool min_open = false;
  bool reported = false;  // shown in the match report's table of parameters

  // Where the value goes: an option or a field of the coach (a float or an
  // int), the game's rules, the type watch's copy of the physics, the
  // coach's setter (the value read back from the rules), or a player type's
  // id or number.
  float CoachInfo::*to_float = nullptr;
  int CoachInfo::*to_int = nullptr;
  int ServerRules::*to_rule = nullptr;
  double TiServer::*to_physics = nullptr;
  bool TiServer::*to_physics_flag = nullptr;
  void (CoachInfo::*to_setter)(int) = nullptr;
  bool type_id = false;
  int type_value = -1;  // PlayerTypeValue
  // The named forms give seconds, the positional one cycles (half_time).
  bool seconds_when_named = false;
  // An option of the same name: a value refused or different from the
  // option's is told.
  bool option = false;

  constexpr ServerParam Kind(ParamKind k) const { ServerParam p = *this; p.kind = k; return p; }
  constexpr ServerParam Position(int at) const { ServerParam p = *this; p.position = at; return p; }
  constexpr ServerParam LogFixed(int offset) const { ServerParam p = *this; p.log_offset = offset; p.log_fixed = true; return p; }
  constexpr ServerParam LogInt(int offset) const { ServerParam p = *this; p.log_offset = offset; return p; }
  constexpr ServerParam From(double v) const { ServerParam p = *this; p.min = v; p.min_open = false; return p; }
  constexpr ServerParam Above(double v) const { ServerParam p = *this; p.min = v; p.min_open = true; return p; }
  constexpr ServerParam UpTo(double v) const { ServerParam p = *this; p.max = v; return p; }
  constexpr ServerParam Reported() const { ServerParam p = *this; p.reported = true; return p; }
  constexpr ServerParam Into(float CoachInfo::*f) const { ServerParam p = *this; p.to_float = f; return p; }
  constexpr ServerParam Into(int CoachInfo::*f) const { ServerParam p = *this; p.to_int = f; return p; }
  constexpr ServerParam Into(int ServerRules::*f) const { ServerParam p = *this; p.to_rule = f; return p; }
  constexpr ServerParam Into(double TiServer::*f) const { ServerParam p = *this; p.to_physics = f; return p; }
  constexpr ServerParam Into(bool TiServer::*f) const { ServerParam p = *this; p.to_physics_flag = f; return p; }
  constexpr ServerParam Calls(void (CoachInfo::*f)(int)) const { ServerParam p = *this; p.to_setter = f; return p; }
  constexpr ServerParam TypeId() const { ServerParam p = *this; p.type_id = true; return p; }
  constexpr ServerParam TypeValue(int v) const { ServerParam p = *this; p.type_value = v; return p; }
  constexpr ServerParam SecondsWhenNamed() const { ServerParam p = *this; p.seconds_when_named = true; return p; }
  constexpr ServerParam Option() const { ServerParam p = *this; p.option = true; return p; }
};
constexpr ServerParam Param(const char* name) {
  ServerParam p;
  p.name = name;
  return p;
}

// The parameters of one kind, in the order of their slots in ParamValues.
const ServerParam* ParamsOf(ParamKind kind, int* count);
// The slot of the parameter of that name, or -1.
int ParamSlot(ParamKind kind, const char* name, size_t length);
// The value lies in the parameter's range.
bool ParamInRange(const ServerParam& p, double value);
// The value the coach holds where the parameter goes; *integer tells how
// to write it. 0 for a parameter that goes elsewhere than an option or a
// field of the coach.
double HeldParam(const CoachInfo& coach, const ServerParam& p, bool* integer);

#endif
