// Today's parameters (soccer server 19.0.0) as the stand-in announces them
// after the init reply: the server parameters, the player parameters and
// the 18 player types, with the values of a real server's game, and the
// positional order in which protocol 7 gets them. The values are data
// copied from a real game; the few that the stand-in sets itself
// (ball_decay, half_time, synch_mode) are given when the messages are made
// (messages.h).
#ifndef TOOLS_STANDIN_PARAMS_H
#define TOOLS_STANDIN_PARAMS_H

namespace standin {

// A parameter as the server writes it in the named form: its name and its
// value's text (numbers as the server prints a double, texts in quotes).
struct NamedValue {
  // Looked up by exact strcmp match in named_value, which returns the first entry that matches, so
  // a duplicated name would hide any later entry. For protocol 8 and later, format_server_param
  // and format_player_param walk their tables in array order, so the order of the entries is the
  // order the coach receives.
  const char* name;
  // Written verbatim with "%s", so text values carry their own quotes, as in "\"./logs\"" and
  // "\"\"". The entries for ball_decay, half_time and synch_mode in kServerParams are never sent,
  // because put_server_value answers those three names from ParamOverrides before it searches this
  // table.
  const char* value;
};

// Fixes the first dimension of kTypeValues, and format_player_type indexes kTypeValues[id] without
// a range check, so callers must keep id within 0 to 17. The "player_types" entry in kPlayerParams
// is separate text and does not follow this constant if it changes.
const int kPlayerTypes = 18;
// The parameters of one player type after its id. The first eleven are
// those that protocol 7 gets, in its order: player_speed_max,
// stamina_inc_max, player_decay, inertia_moment, dash_power_rate,
// player_size, kickable_margin, kick_rand, extra_stamina, effort_max,
// effort_min.
const int kTypeParams = 29;
const int kTypeParamsV7 = 11;

// The server parameters in the order of the named form (by name). The
// server writes one more, coach_msg_file, only into its game logs: no
// client is sent it.
const NamedValue kServerParams[] = {
    {"audio_cut_dist", "50"}, {"auto_mode", "1"}, {"back_dash_rate", "0.7"},
    {"back_passes", "1"}, {"ball_accel_max", "2.7"}, {"ball_decay", "0.94"},
    {"ball_rand", "0.05"}, {"ball_size", "0.085"}, {"ball_speed_max", "3"},
    {"ball_stuck_area", "3"}, {"ball_weight", "0.2"}, {"catch_ban_cycle", "5"},
    {"catch_probability", "1"}, {"catchable_area_l", "1.2"}, {"catchable_area_w", "1"},
    {"ckick_margin", "1"}, {"clang_advice_win", "1"}, {"clang_define_win", "1"},
    {"clang_del_win", "1"}, {"clang_info_win", "1"}, {"clang_mess_delay", "50"},
    {"clang_mess_per_cycle", "1"}, {"clang_meta_win", "1"}, {"clang_rule_win", "1"},
    {"clang_win_size", "300"}, {"coach", "0"}, {"coach_port", "16401"},
    {"coach_w_referee", "0"}, {"connect_wait", "3000"}, {"control_radius", "2"},
    {"dash_angle_step", "1"}, {"dash_power_rate", "0.006"}, {"dist_noise_rate", "0.0125"},
    {"drop_ball_time", "100"}, {"effort_dec", "0.005"}, {"effort_dec_thr", "0.3"},
    {"effort_inc", "0.01"}, {"effort_inc_thr", "0.6"}, {"effort_init", "1"},
    {"effort_min", "0.6"}, {"extra_half_time", "100"}, {"extra_stamina", "50"},
    {"fixed_teamname_l", "\"\""}, {"fixed_teamname_r", "\"\""}, {"focus_dist_noise_rate", "0.0125"},
    {"forbid_kick_off_offside", "1"}, {"foul_cycles", "5"}, {"foul_detect_probability", "0.5"},
    {"foul_exponent", "10"}, {"free_kick_faults", "1"}, {"freeform_send_period", "20"},
    {"freeform_wait_period", "600"}, {"fullstate_l", "1"}, {"fullstate_r", "1"},
    {"game_log_compression", "0"}, {"game_log_dated", "0"}, {"game_log_dir", "\"./logs\""},
    {"game_log_fixed", "1"}, {"game_log_fixed_name", "\"game\""}, {"game_log_version", "6"},
    {"game_logging", "1"}, {"game_over_wait", "20"}, {"goal_width", "14.02"},
    {"goalie_max_moves", "2"}, {"golden_goal", "0"}, {"half_time", "15"},
    {"hear_decay", "1"}, {"hear_inc", "1"}, {"hear_max", "1"},
    {"illegal_defense_dist_x", "16.5"}, {"illegal_defense_duration", "20"}, {"illegal_defense_number", "0"},
    {"illegal_defense_width", "40.32"}, {"inertia_moment", "5"}, {"keepaway", "0"},
    {"keepaway_length", "20"}, {"keepaway_log_dated", "1"}, {"keepaway_log_dir", "\"./\""},
    {"keepaway_log_fixed", "0"}, {"keepaway_log_fixed_name", "\"rcssserver\""}, {"keepaway_logging", "1"},
    {"keepaway_start", "-1"}, {"keepaway_width", "20"}, {"kick_off_wait", "40"},
    {"kick_power_rate", "0.027"}, {"kick_rand", "0.1"}, {"kick_rand_factor_l", "1"},
    {"kick_rand_factor_r", "1"}, {"kickable_margin", "0.7"}, {"land_dist_noise_rate", "0.00125"},
    {"land_focus_dist_noise_rate", "0.00125"}, {"landmark_file", "\"~/.rcssserver-landmark.xml\""}, {"log_date_format", "\"%Y%m%d%H%M%S-\""},
    {"log_times", "0"}, {"max_back_tackle_power", "0"}, {"max_catch_angle", "90"},
    {"max_dash_angle", "180"}, {"max_dash_power", "100"}, {"max_goal_kicks", "3"},
    {"max_monitors", "-1"}, {"max_tackle_power", "100"}, {"maxmoment", "180"},
    {"maxneckang", "90"}, {"maxneckmoment", "180"}, {"maxpower", "100"},
    {"min_catch_angle", "-90"}, {"min_dash_angle", "-180"}, {"min_dash_power", "0"},
    {"minmoment", "-180"}, {"minneckang", "-90"}, {"minneckmoment", "-180"},
    {"minpower", "-100"}, {"nr_extra_halfs", "0"}, {"nr_normal_halfs", "2"},
    {"offside_active_area_size", "2.5"}, {"offside_kick_margin", "9.15"}, {"olcoach_port", "16402"},
    {"old_coach_hear", "0"}, {"pen_allow_mult_kicks", "1"}, {"pen_before_setup_wait", "10"},
    {"pen_coach_moves_players", "1"}, {"pen_dist_x", "42.5"}, {"pen_max_extra_kicks", "5"},
    {"pen_max_goalie_dist_x", "14"}, {"pen_nr_kicks", "5"}, {"pen_random_winner", "0"},
    {"pen_ready_wait", "10"}, {"pen_setup_wait", "70"}, {"pen_taken_wait", "150"},
    {"penalty_shoot_outs", "0"}, {"player_accel_max", "1"}, {"player_decay", "0.4"},
    {"player_rand", "0.1"}, {"player_size", "0.3"}, {"player_speed_max", "1.05"},
    {"player_speed_max_min", "0.75"}, {"player_weight", "60"}, {"point_to_ban", "5"},
    {"point_to_duration", "20"}, {"port", "16400"}, {"prand_factor_l", "1"},
    {"prand_factor_r", "1"}, {"profile", "0"}, {"proper_goal_kicks", "0"},
    {"quantize_step", "0.1"}, {"quantize_step_l", "0.01"}, {"record_messages", "1"},
    {"recover_dec", "0.002"}, {"recover_dec_thr", "0.3"}, {"recover_init", "1"},
    {"recover_min", "0.5"}, {"recv_step", "10"}, {"red_card_probability", "0"},
    {"say_coach_cnt_max", "128"}, {"say_coach_msg_size", "128"}, {"say_msg_size", "10"},
    {"send_comms", "0"}, {"send_step", "150"}, {"send_vi_step", "100"},
    {"sense_body_step", "100"}, {"side_dash_rate", "0.4"}, {"simulator_step", "100"},
    {"slow_down_factor", "1"}, {"slowness_on_top_for_left_team", "1"}, {"slowness_on_top_for_right_team", "1"},
    {"stamina_capacity", "130600"}, {"stamina_inc_max", "45"}, {"stamina_max", "8000"},
    {"start_goal_l", "0"}, {"start_goal_r", "0"}, {"stopped_ball_vel", "0.01"},
    {"synch_micro_sleep", "1"}, {"synch_mode", "0"}, {"synch_offset", "60"},
    {"synch_see_offset", "0"}, {"tackle_back_dist", "0"}, {"tackle_cycles", "10"},
    {"tackle_dist", "2"}, {"tackle_exponent", "6"}, {"tackle_power_rate", "0.027"},
    {"tackle_rand_factor", "2"}, {"tackle_width", "1.25"}, {"team_actuator_noise", "0"},
    {"team_l_start", "\"\""}, {"team_r_start", "\"\""}, {"text_log_compression", "0"},
    {"text_log_dated", "0"}, {"text_log_dir", "\"./logs\""}, {"text_log_fixed", "1"},
    {"text_log_fixed_name", "\"game\""}, {"text_logging", "1"}, {"use_offside", "1"},
    {"verbose", "0"}, {"visible_angle", "90"}, {"visible_distance", "3"},
    {"wind_ang", "0"}, {"wind_dir", "0"}, {"wind_force", "0"},
    {"wind_none", "0"}, {"wind_rand", "0"}, {"wind_random", "0"},
};
// For protocol 8 and later, each pair is sent in this order as "(name value)", and
// new_dash_power_rate_delta_max and similar names reach the coach only in this named form.
// Protocol 7 does not read the array in order. It looks up each name of kPlayerOrderV7 here and
// writes "0" for a miss.
const NamedValue kPlayerParams[] = {
    {"allow_mult_default_type", "0"}, {"catchable_area_l_stretch_max", "1.3"},
    {"catchable_area_l_stretch_min", "1"}, {"dash_power_rate_delta_max", "0"},
    {"dash_power_rate_delta_min", "0"}, {"effort_max_delta_factor", "-0.004"},
    {"effort_min_delta_factor", "-0.004"}, {"extra_stamina_delta_max", "50"},
    {"extra_stamina_delta_min", "0"}, {"foul_detect_probability_delta_factor", "0"},
    {"inertia_moment_delta_factor", "25"}, {"kick_power_rate_delta_max", "0"},
    {"kick_power_rate_delta_min", "0"}, {"kick_rand_delta_factor", "1"},
    {"kickable_margin_delta_max", "0.1"}, {"kickable_margin_delta_min", "-0.1"},
    {"new_dash_power_rate_delta_max", "0.0008"}, {"new_dash_power_rate_delta_min", "-0.0012"},
    {"new_stamina_inc_max_delta_factor", "-6000"}, {"player_decay_delta_max", "0.1"},
    {"player_decay_delta_min", "-0.1"}, {"player_size_delta_factor", "-100"},
    {"player_speed_max_delta_max", "0"}, {"player_speed_max_delta_min", "0"},
    {"player_types", "18"}, {"pt_max", "1"},
    {"random_seed", "1797436201"}, {"stamina_inc_max_delta_factor", "0"},
    {"subs_max", "3"},
};
// The column names of kTypeValues, in the same order, so entry i names column i of every row.
// Protocol 8 and later write all 29 as "(key value)" after "(id N)". The array is sized by
// kTypeParams, so a thirtieth key does not compile.
const char* const kTypeKeys[kTypeParams] = {
    "player_speed_max", "stamina_inc_max", "player_decay", "inertia_moment",
    "dash_power_rate", "player_size", "kickable_margin", "kick_rand",
    "extra_stamina", "effort_max", "effort_min", "kick_power_rate",
    "foul_detect_probability", "catchable_area_l_stretch", "unum_far_length", "unum_too_far_length",
    "team_far_length", "team_too_far_length", "player_max_observation_length", "ball_vel_far_length",
    "ball_vel_too_far_length", "ball_max_observation_length", "flag_chg_far_length", "flag_chg_too_far_length",
    "flag_max_observation_length", "dist_noise_rate", "focus_dist_noise_rate", "land_dist_noise_rate",
    "land_focus_dist_noise_rate",
};
// One row per type id and one column per kTypeKeys entry. Each value is printed through Text::g,
// which gives six significant digits, so 125.096 and 0.00664736 reappear exactly as written here.
// Row 0 repeats the matching kServerParams values: 1.05, 45, 0.4, 5, 0.006, 0.3, 0.7, 0.1, 50,
// with effort_min 0.6. In every row, up to the printed digits, kick_rand equals kickable_margin
// minus 0.6, for example 0.625342 − 0.6 = 0.025342. Likewise effort_min equals effort_max minus
// 0.4. From the twelfth column on, only catchable_area_l_stretch differs between rows.
const double kTypeValues[kPlayerTypes][kTypeParams] = {
    {1.05, 45, 0.4, 5, 0.006, 0.3, 0.7, 0.1, 50, 1, 0.6,
     0.027, 0.5, 1, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 41.1158, 0.400449, 5.01122, 0.00664736, 0.3, 0.625342, 0.025342, 97.4884, 0.810046, 0.410046,
     0.027, 0.5, 1.18419, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 51.202, 0.429606, 5.74016, 0.00496634, 0.3, 0.68871, 0.0887096, 68.0979, 0.927609, 0.527609,
     0.027, 0.5, 1.11469, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 40.2096, 0.39635, 4.90874, 0.00679839, 0.3, 0.734156, 0.134156, 89.6791, 0.841284, 0.441284,
     0.027, 0.5, 1.13001, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 41.3558, 0.475066, 6.87666, 0.00660736, 0.3, 0.645388, 0.0453878, 97.9574, 0.80817, 0.40817,
     0.027, 0.5, 1.28867, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 50.9284, 0.489983, 7.24959, 0.00501194, 0.3, 0.631761, 0.0317609, 73.1662, 0.907335, 0.507335,
     0.027, 0.5, 1.10063, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 49.1534, 0.481492, 7.0373, 0.00530777, 0.3, 0.755245, 0.155245, 87.1945, 0.851222, 0.451222,
     0.027, 0.5, 1.21243, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 43.9873, 0.33378, 3.3445, 0.00616878, 0.3, 0.652574, 0.0525743, 90.752, 0.836992, 0.436992,
     0.027, 0.5, 1.0093, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 49.9656, 0.396855, 4.92137, 0.0051724, 0.3, 0.699361, 0.0993606, 55.9525, 0.97619, 0.57619,
     0.027, 0.5, 1.23481, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 49.3302, 0.397865, 4.94663, 0.0052783, 0.3, 0.748866, 0.148866, 68.045, 0.92782, 0.52782,
     0.027, 0.5, 1.12184, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 40.3585, 0.342355, 3.55888, 0.00677359, 0.3, 0.794671, 0.194671, 81.6539, 0.873384, 0.473384,
     0.027, 0.5, 1.29473, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 48.8902, 0.49184, 7.296, 0.00535164, 0.3, 0.774084, 0.174084, 89.4693, 0.842123, 0.442123,
     0.027, 0.5, 1.00765, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 45.8304, 0.426659, 5.66648, 0.0058616, 0.3, 0.738402, 0.138402, 61.8942, 0.952423, 0.552423,
     0.027, 0.5, 1.20658, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 41.1142, 0.47169, 6.79226, 0.00664763, 0.3, 0.648607, 0.0486069, 92.207, 0.831172, 0.431172,
     0.027, 0.5, 1.07915, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 44.0319, 0.396328, 4.9082, 0.00616136, 0.3, 0.734301, 0.134301, 98.7837, 0.804865, 0.404865,
     0.027, 0.5, 1.18456, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 51.2471, 0.458872, 6.47179, 0.00495882, 0.3, 0.788919, 0.188919, 51.9374, 0.99225, 0.59225,
     0.027, 0.5, 1.05591, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 41.969, 0.478192, 6.95479, 0.00650516, 0.3, 0.742184, 0.142184, 97.1128, 0.811549, 0.411549,
     0.027, 0.5, 1.14015, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
    {1.05, 51.509, 0.412028, 5.30071, 0.00491517, 0.3, 0.678444, 0.0784437, 50.4922, 0.998031, 0.598031,
     0.027, 0.5, 1.24854, 20, 40, 125.096, 125.096, 125.096, 20, 40, 125.096, 20, 40, 125.096, 0.0125, 0.0125, 0.00125, 0.00125},
};

// Protocol 7: the server parameters by position, 103 values. Names that
// the named form lacks are values the server derives (control_radius_width
// = control_radius - player_size, kickable_area = player_size +
// kickable_margin + ball_size, lcm_step = the least common multiple of the
// steps) or quantize steps of a build option that today's server lacks, for
// which it writes -1.
const int kServerParamsV7 = 103;
// Each name becomes one space-separated value through put_server_value. That function first checks
// the three ParamOverrides names, then kServerParams, then kDerivedV7, and writes "0" if none
// matches. ball_decay is at position 28 and half_time at position 70. Because positional is true
// here, half_cycles 3000 is written as 3000. The named form instead writes 3000 × 100 / 1000 = 300
// seconds.
const char* const kServerOrderV7[kServerParamsV7] = {
    "goal_width", "inertia_moment", "player_size", "player_decay", "player_rand",
    "player_weight", "player_speed_max", "player_accel_max", "stamina_max", "stamina_inc_max",
    "recover_init", "recover_dec_thr", "recover_min", "recover_dec", "effort_init",
    "effort_dec_thr", "effort_min", "effort_dec", "effort_inc_thr", "effort_inc",
    "kick_rand", "team_actuator_noise", "prand_factor_l", "prand_factor_r", "kick_rand_factor_l",
    "kick_rand_factor_r", "ball_size", "ball_decay", "ball_rand", "ball_weight",
    "ball_speed_max", "ball_accel_max", "dash_power_rate", "kick_power_rate", "kickable_margin",
    "control_radius", "control_radius_width", "maxpower", "minpower", "maxmoment",
    "minmoment", "maxneckmoment", "minneckmoment", "maxneckang", "minneckang",
    "visible_angle", "visible_distance", "wind_dir", "wind_force", "wind_ang",
    "wind_rand", "kickable_area", "catchable_area_l", "catchable_area_w", "catch_probability",
    "goalie_max_moves", "ckick_margin", "offside_active_area_size", "wind_none", "wind_random",
    "say_coach_cnt_max", "say_coach_msg_size", "clang_win_size", "clang_define_win", "clang_meta_win",
    "clang_advice_win", "clang_info_win", "clang_mess_delay", "clang_mess_per_cycle", "half_time",
    "simulator_step", "send_step", "recv_step", "sense_body_step", "lcm_step",
    "say_msg_size", "hear_max", "hear_inc", "hear_decay", "catch_ban_cycle",
    "slow_down_factor", "use_offside", "forbid_kick_off_offside", "offside_kick_margin", "audio_cut_dist",
    "quantize_step", "quantize_step_l", "quantize_step_dir", "quantize_step_dist_team_l",
    "quantize_step_dist_team_r", "quantize_step_dist_l_team_l", "quantize_step_dist_l_team_r",
    "quantize_step_dir_team_l", "quantize_step_dir_team_r", "coach",
    "coach_w_referee", "old_coach_hear", "send_vi_step", "start_goal_l", "start_goal_r",
    "fullstate_l", "fullstate_r", "drop_ball_time"};
// Searched only after kServerParams misses, so a name added to kServerParams would take precedence
// over the entry here. These values are fixed texts worked out from kServerParams and are not
// recomputed. control_radius_width is 2 − 0.3 = 1.7, and kickable_area is 0.3 + 0.7 + 0.085 =
// 1.085. lcm_step is 300, the least common multiple of the steps 100, 150, 10, 100 and 100.
// Changing player_size, kickable_margin or a step in kServerParams leaves these texts stale.
const NamedValue kDerivedV7[] = {
    {"control_radius_width", "1.7"},      {"kickable_area", "1.085"},
    {"lcm_step", "300"},                  {"quantize_step_dir", "-1"},
    {"quantize_step_dist_team_l", "-1"},  {"quantize_step_dist_team_r", "-1"},
    {"quantize_step_dist_l_team_l", "-1"}, {"quantize_step_dist_l_team_r", "-1"},
    {"quantize_step_dir_team_l", "-1"},   {"quantize_step_dir_team_r", "-1"}};

// Protocol 7: the player parameters by position, 19 values.
const int kPlayerParamsV7 = 19;
// Each of these 19 names appears in kPlayerParams, so the "0" fallback in format_player_param is
// not reached. The protocol 7 message therefore reads "(player_param 18 3 1 0 0 0 -0.1 0.1 25 0 0
// -100 -0.1 0.1 1 0 50 -0.004 -0.004)".
const char* const kPlayerOrderV7[kPlayerParamsV7] = {
    "player_types", "subs_max", "pt_max", "player_speed_max_delta_min",
    "player_speed_max_delta_max", "stamina_inc_max_delta_factor", "player_decay_delta_min",
    "player_decay_delta_max", "inertia_moment_delta_factor", "dash_power_rate_delta_min",
    "dash_power_rate_delta_max", "player_size_delta_factor", "kickable_margin_delta_min",
    "kickable_margin_delta_max", "kick_rand_delta_factor", "extra_stamina_delta_min",
    "extra_stamina_delta_max", "effort_max_delta_factor", "effort_min_delta_factor"};

}  // namespace standin

#endif
