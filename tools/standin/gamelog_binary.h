// The binary game logs, versions 1 to 3, record by record as today's
// server writes them. Every number is big-endian.
//   version 1: no header; every record is 2052 bytes: a 2-byte mode and a
//              2050-byte body (a show frame, or a message: board and 2048
//              bytes of text, zero-padded).
//   version 2: the header "ULG" and the byte 2; then per record the 2-byte
//              mode and, for a show frame (mode 1), its 316-byte body; for a
//              message (mode 2), the 2-byte board, the 2-byte length of the
//              text and the text without a terminating zero.
//              Show frame body of versions 1 and 2: play mode byte, a pad
//              byte, left team name (16 bytes, zero-padded) and score, right
//              team name and score, 23 objects (the ball, then the left and
//              the right players) of six 16-bit fields (enable, side 1 / -1
//              / 0, number, body direction in degrees, x * 16, y * 16), and
//              the time.
//   version 3: the header "ULG" and the byte 3; then records that each
//              begin with a 2-byte tag: 8 the server parameters (396 bytes),
//              9 the player parameters (132 bytes), 7 a player type (88
//              bytes), 5 the play mode (1 byte), 6 the teams (2 x 16-byte
//              name and 2-byte score), 1 a show frame (1428 bytes), 2 a
//              message as in version 2. The bodies are the server's C
//              structs as x86-64 lays them out, padding included (written
//              as zeros here, where the server leaves whatever its memory
//              held). Reals are 32-bit: value x 65536 (angles in radians).
//              Show frame: the ball (x, y, vx, vy), then 22 players of 64
//              bytes (state@0, type@2, x@4, y@8, vx@12, vy@16, body@20,
//              neck@24, view width@28, view quality (16 bits)@32,
//              stamina@36, effort@40, recovery@44, and 16-bit counters of
//              kick, dash, turn, say, turn_neck, catch, move, change_view
//              from @48), then the time (16 bits) at 1424 and 2 bytes of
//              padding.
#ifndef TOOLS_STANDIN_GAMELOG_BINARY_H
#define TOOLS_STANDIN_GAMELOG_BINARY_H

#include <cmath>
#include <cstring>

#include "logbuf.h"
#include "logparams.h"
#include "match.h"
#include "messages.h"

namespace standin {

const int kLogRecordSize = 2052;
const int kLogFrameBody = 316;
const int kLogMessageMax = 2048;

enum LogTag { LT_Show = 1, LT_Msg = 2, LT_PlayMode = 5, LT_Team = 6, LT_PlayerType = 7,
              LT_ServerParams = 8, LT_PlayerParams = 9 };

inline short log_scaled(double v) {
  double s = std::round(v * 16.0);
  return (short)(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
}

// A real of version 3 in a show frame or a player type: value x 65536,
// rounded to the nearest.
inline long v3_real(double v) { return (long)std::rint(v * 65536.0); }

// ---- versions 1 and 2 ----

inline void v12_frame(LogBuf& out, int version, const Match& m, const Teams& teams) {
  unsigned char rec[kLogRecordSize];
  std::memset(rec, 0, sizeof rec);
  put16(rec, LT_Show);
  unsigned char* b = rec + 2;
  b[0] = (unsigned char)m.mode;
  for (int s = 0; s < 2; s++) {
    unsigned char* team = b + 2 + 18 * s;
    std::memcpy(team, teams.name[s], strnlen(teams.name[s], 16));
    put16(team + 16, m.score[s]);
  }
  unsigned char* obj = b + 38;
  put16(obj, 1);
  put16(obj + 8, log_scaled(m.ball.x));
  put16(obj + 10, log_scaled(m.ball.y));
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      const Mover& p = m.pl[s][n];
      unsigned char* o = obj + 12 * (s * kTeamSize + n);
      bool gone = s == m.us && m.absent[n];  // not connected yet: disabled
      put16(o, gone ? 0 : (n == 1 ? 0x09 : 0x01));  // standing; 8 marks a goalkeeper
      put16(o + 2, s == 0 ? 1 : -1);
      put16(o + 4, n);
      put16(o + 6, (int)std::lround(p.body));
      put16(o + 8, log_scaled(p.x));
      put16(o + 10, log_scaled(p.y));
    }
  put16(b + 314, m.time);
  out.bytes(rec, version == 1 ? (size_t)kLogRecordSize : (size_t)(2 + kLogFrameBody));
}

// A message record of version 1, or of versions 2 and 3.
inline void binary_message(LogBuf& out, int version, int board, const char* text) {
  unsigned char head[6];
  size_t n = strnlen(text, kLogMessageMax);
  put16(head, LT_Msg);
  put16(head + 2, board);
  if (version == 1) {
    unsigned char rec[kLogRecordSize];
    std::memset(rec, 0, sizeof rec);
    if (n > (size_t)kLogMessageMax - 1) n = kLogMessageMax - 1;
    std::memcpy(rec, head, 4);
    std::memcpy(rec + 4, text, n);
    out.bytes(rec, sizeof rec);
    return;
  }
  put16(head + 4, (int)n);
  out.bytes(head, sizeof head);
  out.bytes(text, n);
}

// ---- version 3 ----

// A field of a parameter record: its offset, its kind and the parameter.
// Kinds: 't' a real x 65536 cut towards zero (the server parameters), 'n'
// a real x 65536 plus a half, cut towards zero (the player parameters),
// 's' a 16-bit whole number, 'i' a 32-bit whole number.
struct V3Field {
  int offset;
  char kind;
  const char* name;
};

const int kV3ServerParamsSize = 396;
const V3Field kV3ServerFields[] = {
    {0, 't', "goal_width"}, {4, 't', "inertia_moment"}, {8, 't', "player_size"},
    {12, 't', "player_decay"}, {16, 't', "player_rand"}, {20, 't', "player_weight"},
    {24, 't', "player_speed_max"}, {28, 't', "player_accel_max"}, {32, 't', "stamina_max"},
    {36, 't', "stamina_inc_max"}, {40, 't', "recover_init"}, {44, 't', "recover_dec_thr"},
    {48, 't', "recover_min"}, {52, 't', "recover_dec"}, {56, 't', "effort_init"},
    {60, 't', "effort_dec_thr"}, {64, 't', "effort_min"}, {68, 't', "effort_dec"},
    {72, 't', "effort_inc_thr"}, {76, 't', "effort_inc"}, {80, 't', "kick_rand"},
    {84, 's', "team_actuator_noise"}, {88, 't', "prand_factor_l"}, {92, 't', "prand_factor_r"},
    {96, 't', "kick_rand_factor_l"}, {100, 't', "kick_rand_factor_r"}, {104, 't', "ball_size"},
    {108, 't', "ball_decay"}, {112, 't', "ball_rand"}, {116, 't', "ball_weight"},
    {120, 't', "ball_speed_max"}, {124, 't', "ball_accel_max"}, {128, 't', "dash_power_rate"},
    {132, 't', "kick_power_rate"}, {136, 't', "kickable_margin"}, {140, 't', "control_radius"},
    {144, 't', "control_radius_width"}, {148, 't', "maxpower"}, {152, 't', "minpower"},
    {156, 't', "maxmoment"}, {160, 't', "minmoment"}, {164, 't', "maxneckmoment"},
    {168, 't', "minneckmoment"}, {172, 't', "maxneckang"}, {176, 't', "minneckang"},
    {180, 't', "visible_angle"}, {184, 't', "visible_distance"}, {188, 't', "wind_dir"},
    {192, 't', "wind_force"}, {196, 't', "wind_ang"}, {200, 't', "wind_rand"},
    {204, 't', "kickable_area"}, {208, 't', "catchable_area_l"}, {212, 't', "catchable_area_w"},
    {216, 't', "catch_probability"}, {220, 's', "goalie_max_moves"}, {224, 't', "ckick_margin"},
    {228, 't', "offside_active_area_size"}, {232, 's', "wind_none"}, {234, 's', "wind_random"},
    {236, 's', "say_coach_cnt_max"}, {238, 's', "say_coach_msg_size"}, {240, 's', "clang_win_size"},
    {242, 's', "clang_define_win"}, {244, 's', "clang_meta_win"}, {246, 's', "clang_advice_win"},
    {248, 's', "clang_info_win"}, {250, 's', "clang_mess_delay"}, {252, 's', "clang_mess_per_cycle"},
    {254, 's', "half_time"}, {256, 's', "simulator_step"}, {258, 's', "send_step"},
    {260, 's', "recv_step"}, {262, 's', "sense_body_step"}, {264, 's', "lcm_step"},
    {266, 's', "say_msg_size"}, {268, 's', "hear_max"}, {270, 's', "hear_inc"},
    {272, 's', "hear_decay"}, {274, 's', "catch_ban_cycle"}, {276, 's', "slow_down_factor"},
    {278, 's', "use_offside"}, {280, 's', "forbid_kick_off_offside"}, {284, 't', "offside_kick_margin"},
    {288, 't', "audio_cut_dist"}, {292, 't', "quantize_step"}, {296, 't', "quantize_step_l"},
    {300, 't', "quantize_step_dir"}, {304, 't', "quantize_step_dist_team_l"},
    {308, 't', "quantize_step_dist_team_r"}, {312, 't', "quantize_step_dist_l_team_l"},
    {316, 't', "quantize_step_dist_l_team_r"}, {320, 't', "quantize_step_dir_team_l"},
    {324, 't', "quantize_step_dir_team_r"}, {328, 's', "coach"}, {330, 's', "coach_w_referee"},
    {332, 's', "old_coach_hear"}, {334, 's', "send_vi_step"},
    {336, 't', "slowness_on_top_for_left_team"},
    // The server writes the left team's value for the right team too.
    {340, 't', "slowness_on_top_for_left_team"}, {344, 't', "keepaway_length"},
    {348, 't', "keepaway_width"}, {352, 't', "ball_stuck_area"}, {356, 't', "max_tackle_power"},
    {360, 't', "max_back_tackle_power"}, {364, 't', "tackle_dist"}, {368, 't', "tackle_back_dist"},
    {372, 't', "tackle_width"}, {376, 's', "start_goal_l"}, {378, 's', "start_goal_r"},
    {380, 's', "fullstate_l"}, {382, 's', "fullstate_r"}, {384, 's', "drop_ball_time"},
    {386, 's', "synch_mode"}, {388, 's', "synch_offset"}, {390, 's', "synch_micro_sleep"},
    {392, 's', "point_to_ban"}, {394, 's', "point_to_duration"}};

const int kV3PlayerParamsSize = 132;
const V3Field kV3PlayerFields[] = {
    {0, 's', "player_types"}, {2, 's', "subs_max"}, {4, 's', "pt_max"},
    {8, 'n', "player_speed_max_delta_min"}, {12, 'n', "player_speed_max_delta_max"},
    {16, 'n', "stamina_inc_max_delta_factor"}, {20, 'n', "player_decay_delta_min"},
    {24, 'n', "player_decay_delta_max"}, {28, 'n', "inertia_moment_delta_factor"},
    {32, 'n', "dash_power_rate_delta_min"}, {36, 'n', "dash_power_rate_delta_max"},
    {40, 'n', "player_size_delta_factor"}, {44, 'n', "kickable_margin_delta_min"},
    {48, 'n', "kickable_margin_delta_max"}, {52, 'n', "kick_rand_delta_factor"},
    {56, 'n', "extra_stamina_delta_min"}, {60, 'n', "extra_stamina_delta_max"},
    {64, 'n', "effort_max_delta_factor"}, {68, 'n', "effort_min_delta_factor"},
    {72, 'i', "random_seed"}, {76, 'n', "new_dash_power_rate_delta_min"},
    {80, 'n', "new_dash_power_rate_delta_max"}, {84, 'n', "new_stamina_inc_max_delta_factor"},
    {88, 'n', "kick_power_rate_delta_min"}, {92, 'n', "kick_power_rate_delta_max"},
    {96, 'n', "foul_detect_probability_delta_factor"}, {100, 'n', "catchable_area_l_stretch_min"},
    {104, 'n', "catchable_area_l_stretch_max"}, {112, 's', "allow_mult_default_type"}};

const int kV3PlayerTypeSize = 88;
const int kV3TypeReals = 14;  // the first 14 of the player type's parameters
const int kV3ShowSize = 1428;
const int kV3PlayerSize = 64;

inline void v3_put_field(unsigned char* body, const V3Field& f, double v) {
  unsigned char* p = body + f.offset;
  switch (f.kind) {
    case 't': put32(p, (long)(int)(65536.0 * v)); break;
    case 'n': put32(p, (long)(int)(65536.0 * v + 0.5)); break;
    case 'i': put32(p, (long)v); break;
    default: put16(p, (int)v);
  }
}

// The header and the parameter records.
inline void v3_head(LogBuf& out, const LogParams& params) {
  out.bytes("ULG\x03", 4);
  unsigned char rec[2 + kV3ServerParamsSize];
  std::memset(rec, 0, sizeof rec);
  put16(rec, LT_ServerParams);
  for (const V3Field& f : kV3ServerFields) v3_put_field(rec + 2, f, log_server_number(f.name, params));
  out.bytes(rec, sizeof rec);

  unsigned char prec[2 + kV3PlayerParamsSize];
  std::memset(prec, 0, sizeof prec);
  put16(prec, LT_PlayerParams);
  for (const V3Field& f : kV3PlayerFields) v3_put_field(prec + 2, f, log_player_number(f.name));
  out.bytes(prec, sizeof prec);

  for (int id = 0; id < kPlayerTypes; id++) {
    unsigned char trec[2 + kV3PlayerTypeSize];
    std::memset(trec, 0, sizeof trec);
    put16(trec, LT_PlayerType);
    put16(trec + 2, id);
    for (int i = 0; i < kV3TypeReals; i++) put32(trec + 2 + 4 + 4 * i, v3_real(kTypeValues[id][i]));
    out.bytes(trec, sizeof trec);
  }
}

inline void v3_play_mode(LogBuf& out, int mode) {
  unsigned char rec[3];
  put16(rec, LT_PlayMode);
  rec[2] = (unsigned char)mode;
  out.bytes(rec, sizeof rec);
}

// The team names, each cut to 16 bytes (without a terminating zero then),
// and the scores.
inline void v3_team(LogBuf& out, const Teams& teams, const int* score) {
  unsigned char rec[2 + 36];
  std::memset(rec, 0, sizeof rec);
  put16(rec, LT_Team);
  for (int s = 0; s < 2; s++) {
    unsigned char* t = rec + 2 + 18 * s;
    std::memcpy(t, teams.name[s], strnlen(teams.name[s], 16));
    put16(t + 16, score[s]);
  }
  out.bytes(rec, sizeof rec);
}

inline void v3_show(LogBuf& out, const FrameTruth& f) {
  const double rad = kPi / 180.0;
  unsigned char rec[2 + kV3ShowSize];
  std::memset(rec, 0, sizeof rec);
  put16(rec, LT_Show);
  unsigned char* s = rec + 2;
  put32(s, v3_real(f.bx));
  put32(s + 4, v3_real(f.by));
  put32(s + 8, v3_real(f.bvx));
  put32(s + 12, v3_real(f.bvy));
  for (int side = 0; side < 2; side++)
    for (int n = 1; n <= kTeamSize; n++) {
      const PlayerTruth& p = f.pl[side][n];
      unsigned char* o = s + 16 + kV3PlayerSize * (side * kTeamSize + n - 1);
      put16(o, p.state);
      put16(o + 2, p.type);
      put32(o + 4, v3_real(p.x));
      put32(o + 8, v3_real(p.y));
      put32(o + 12, v3_real(p.vx));
      put32(o + 16, v3_real(p.vy));
      put32(o + 20, v3_real(p.body * rad));
      put32(o + 24, v3_real(p.neck * rad));
      put32(o + 28, v3_real(kViewWidthDeg * rad));
      put16(o + 32, 1);  // high quality
      put32(o + 36, v3_real(p.stamina));
      put32(o + 40, v3_real(p.effort));
      put32(o + 44, v3_real(p.recovery));
      const int counts[8] = {p.kick, p.dash, p.turn, p.say, p.turn_neck, p.catches, p.move, p.change_view};
      for (int i = 0; i < 8; i++) put16(o + 48 + 2 * i, counts[i]);
    }
  put16(s + 1424, f.time);
  out.bytes(rec, sizeof rec);
}

}  // namespace standin

#endif
