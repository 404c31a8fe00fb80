#include "options/MemOption.h"

#include <cstdio>
#include <cstring>

OptionInfo::OptionInfo() {
  // Every field is set here, so that a record built anywhere (not only in the
  // zero-filled memory object) holds exactly the defaults.
  alarm_interval = 500;
  max_cycles_since_io = 20;
  just_observe = 0;
  CopyText(team_name, sizeof(team_name), "Vantorella");
  coach_setplays = 1;
  analyze_log = 0;
  CopyText(log_fn, sizeof(log_fn), "");
  CopyText(side_to_analyze, sizeof(side_to_analyze), "NoValue");
  CopyText(team_to_analyze, sizeof(team_to_analyze), "");
  CopyText(output_directory, sizeof(output_directory), "Stats/");
  output_directory_given = 0;
  jobs = 0;
  log_fn_words = nullptr;
  num_log_fn_words = 0;
  take_stats = 1;
  record_detail_stats = 1;
  record_summary_stats = 1;
  CopyText(adversary_class_list_fn, sizeof(adversary_class_list_fn), "AdvClass/class.list");
  classify_adversary = 1;
  show_progress = 0;
  create_adv_class = 0;
  CopyText(create_adv_class_list_fn, sizeof(create_adv_class_list_fn), "AdvClass/obs/combine.list");
  create_random_adv_class = 0;
  CopyText(create_adv_class_name, sizeof(create_adv_class_name), "Combined Adversary Class");
  CopyText(create_adv_class_out_fn, sizeof(create_adv_class_out_fn), "");
  create_adv_class_calc_int_sim = 1;
  record_similarity = 0;
  record_adv_class_similarity = 0;
  CopyText(record_similarity_output_fn, sizeof(record_similarity_output_fn), "");
  CopyText(record_similarity_input_fn, sizeof(record_similarity_input_fn), "");
  CopyText(record_similarity_class, sizeof(record_similarity_class), "");
  write_DT_names_file = 0;
  CopyText(write_DT_names_fn, sizeof(write_DT_names_fn), "");
  epoch_length = 200;
  record_opponent_positions = 0;
  record_ball_position = 0;
  record_ball_controller = 0;
  record_passing_rects = 0;
  record_dribble_rects = 0;
  record_shot_rects = 0;
  record_action_count = 0;
  record_player_proximity = 0;
  rg_rows = 8;
  rg_cols = 15;
  rg_vals = 6;
  pass_timeout = 50;
  pass_num_past_cont = 2;
  min_pass_dist = 5.655f;
  drib_num_past_cont = 5;
  max_drib_cntl_intvl = 5;
  min_drib_dist = 3.0f;
  shot_num_past_cont = 2;
  shot_cntl_timeout = 1;
  shot_goal_buf = 5.0f;
  opp_pos_match_var = 1;
  control_buffer = 0.4f;
  cycles_to_store = 3;
  save_log = 0;
  CopyText(left_team_name, sizeof(left_team_name), "");
  CopyText(right_team_name, sizeof(right_team_name), "");
  pitch_length = 105.0f;
  version = 4.06f;
  team_size = 11;
  half = 1;
  CopyText(host, sizeof(host), "localhost");
  goal_width = 14.02f;
  player_size = 0.8f;
  player_decay = 0.4f;
  player_rand = 0.1f;
  player_weight = 60.0f;
  player_speed_max = 32.0f;
  stamina_max = 2000.0f;
  stamina_inc_max = 20.0f;
  recover_dec_thr = 0.3f;
  recover_min = 0.1f;
  recover_dec = 0.05f;
  effort_dec_thr = 0.4f;
  effort_min = 0.1f;
  effort_dec = 0.05f;
  effort_inc_thr = 0.9f;
  effort_inc = 0.05f;
  ball_size = 0.085f;
  ball_decay = 0.96f;
  ball_rand = 0.05f;
  ball_weight = 0.2f;
  ball_speed_max = 32.0f;
  dash_power_rate = 0.01f;
  kick_power_rate = 0.016f;
  kickable_margin = 1.0f;
  catch_probability = 1.0f;
  catchable_area_l = 2.0f;
  catchable_area_w = 1.0f;
  maxpower = 100.0f;
  minpower = -30.0f;
  maxmoment = 180.0f;
  minmoment = -180.0f;
  maxneckang = 90.0f;
  minneckang = -90.0f;
  maxneckmoment = 180.0f;
  minneckmoment = -180.0f;
  visible_angle = 90.0f;
  visible_distance = 0.0f;
  audio_cut_dist = 50.0f;
  quantize_step = 0.1f;
  quantize_step_l = 0.01f;
  ckick_margin = 1.0f;
  wind_dir = 0.0f;
  wind_force = 0.0f;
  wind_rand = 0.0f;
  wind_none = 0;
  wind_random = 0;
  half_time = 300;
  port = 6000;
  coach_port = 6001;
  olcoach_port = 6002;
  simulator_step = 100;
  send_step = 150;
  recv_step = 10;
  say_msg_size = 512;
  hear_max = 2;
  hear_inc = 1;
  hear_decay = 2;
  catch_ban_cycle = 5;
  coach = 0;
  coach_w_referee = 0;
  say_coach_cnt_max = 128;
  say_coach_msg_size = 128;
  send_vi_step = 100;
  look_step = 100;
  offside_kick_margin = 9.15f;
  use_offside = 0;
  forbid_kick_off_offside = 1;
  CopyText(log_file, sizeof(log_file), "");
  CopyText(record, sizeof(record), "");
  record_log = 0;
  record_version = 0;
  CopyText(replay, sizeof(replay), "");
  verbose = 1;
  send_log = 0;
  offside_active_area_size = 9.15f;
  inertia_moment = 5.0f;
  sense_body_step = 100;
  record_messages = 0;
}

#define OPTION(field, kind) {#field, kind, offsetof(OptionInfo, field), sizeof(OptionInfo::field)}

const OptionEntry option_table[] = {
  OPTION(alarm_interval, OK_Int),
  OPTION(max_cycles_since_io, OK_Int),
  OPTION(just_observe, OK_OnOff),
  OPTION(team_name, OK_Text),
  OPTION(coach_setplays, OK_OnOff),
  OPTION(analyze_log, OK_OnOff),
  OPTION(log_fn, OK_Text),
  OPTION(side_to_analyze, OK_Text),
  OPTION(team_to_analyze, OK_Text),
  OPTION(output_directory, OK_Text),
  OPTION(jobs, OK_Int),
  OPTION(take_stats, OK_OnOff),
  OPTION(record_detail_stats, OK_OnOff),
  OPTION(record_summary_stats, OK_OnOff),
  OPTION(adversary_class_list_fn, OK_Text),
  OPTION(classify_adversary, OK_OnOff),
  OPTION(show_progress, OK_OnOff),
  OPTION(create_adv_class, OK_Flag),
  OPTION(create_adv_class_list_fn, OK_Text),
  OPTION(create_random_adv_class, OK_Flag),
  OPTION(create_adv_class_name, OK_Text),
  OPTION(create_adv_class_out_fn, OK_Text),
  OPTION(create_adv_class_calc_int_sim, OK_OnOff),
  OPTION(record_similarity, OK_OnOff),
  OPTION(record_adv_class_similarity, OK_OnOff),
  OPTION(record_similarity_output_fn, OK_Text),
  OPTION(record_similarity_input_fn, OK_Text),
  OPTION(record_similarity_class, OK_Text),
  OPTION(write_DT_names_file, OK_OnOff),
  OPTION(write_DT_names_fn, OK_Text),
  OPTION(epoch_length, OK_Int),
  OPTION(record_opponent_positions, OK_OnOff),
  OPTION(record_ball_position, OK_OnOff),
  OPTION(record_ball_controller, OK_OnOff),
  OPTION(record_passing_rects, OK_OnOff),
  OPTION(record_dribble_rects, OK_OnOff),
  OPTION(record_shot_rects, OK_OnOff),
  OPTION(record_action_count, OK_OnOff),
  OPTION(record_player_proximity, OK_OnOff),
  OPTION(rg_rows, OK_Int),
  OPTION(rg_cols, OK_Int),
  OPTION(rg_vals, OK_Int),
  OPTION(pass_timeout, OK_Int),
  OPTION(pass_num_past_cont, OK_Int),
  OPTION(min_pass_dist, OK_Float),
  OPTION(drib_num_past_cont, OK_Int),
  OPTION(max_drib_cntl_intvl, OK_Int),
  OPTION(min_drib_dist, OK_Float),
  OPTION(shot_num_past_cont, OK_Int),
  OPTION(shot_cntl_timeout, OK_Int),
  OPTION(shot_goal_buf, OK_Float),
  OPTION(opp_pos_match_var, OK_Int),
  OPTION(control_buffer, OK_Float),
  OPTION(cycles_to_store, OK_Int),
  OPTION(save_log, OK_OnOff),
  OPTION(left_team_name, OK_Text),
  OPTION(right_team_name, OK_Text),
  OPTION(version, OK_Float),
  OPTION(team_size, OK_Int),
  OPTION(half, OK_Int),
  OPTION(host, OK_Text),
  OPTION(goal_width, OK_Float),
  OPTION(player_size, OK_Float),
  OPTION(player_decay, OK_Float),
  OPTION(player_rand, OK_Float),
  OPTION(player_weight, OK_Float),
  OPTION(player_speed_max, OK_Float),
  OPTION(stamina_max, OK_Float),
  OPTION(stamina_inc_max, OK_Float),
  OPTION(recover_dec_thr, OK_Float),
  OPTION(recover_min, OK_Float),
  OPTION(recover_dec, OK_Float),
  OPTION(effort_dec_thr, OK_Float),
  OPTION(effort_min, OK_Float),
  OPTION(effort_dec, OK_Float),
  OPTION(effort_inc_thr, OK_Float),
  OPTION(effort_inc, OK_Float),
  OPTION(ball_size, OK_Float),
  OPTION(ball_decay, OK_Float),
  OPTION(ball_rand, OK_Float),
  OPTION(ball_weight, OK_Float),
  OPTION(ball_speed_max, OK_Float),
  OPTION(dash_power_rate, OK_Float),
  OPTION(kick_power_rate, OK_Float),
  OPTION(kickable_margin, OK_Float),
  OPTION(catch_probability, OK_Float),
  OPTION(catchable_area_l, OK_Float),
  OPTION(catchable_area_w, OK_Float),
  OPTION(maxpower, OK_Float),
  OPTION(minpower, OK_Float),
  OPTION(maxmoment, OK_Float),
  OPTION(minmoment, OK_Float),
  OPTION(maxneckang, OK_Float),
  OPTION(minneckang, OK_Float),
  OPTION(maxneckmoment, OK_Float),
  OPTION(minneckmoment, OK_Float),
  OPTION(visible_angle, OK_Float),
  OPTION(visible_distance, OK_Float),
  OPTION(audio_cut_dist, OK_Float),
  OPTION(quantize_step, OK_Float),
  OPTION(quantize_step_l, OK_Float),
  OPTION(ckick_margin, OK_Float),
  OPTION(wind_dir, OK_Float),
  OPTION(wind_force, OK_Float),
  OPTION(wind_rand, OK_Float),
  OPTION(wind_none, OK_Flag),
  OPTION(wind_random, OK_Flag),
  OPTION(half_time, OK_Int),
  OPTION(port, OK_Int),
  OPTION(coach_port, OK_Int),
  OPTION(olcoach_port, OK_Int),
  OPTION(simulator_step, OK_Int),
  OPTION(send_step, OK_Int),
  OPTION(recv_step, OK_Int),
  OPTION(say_msg_size, OK_Int),
  OPTION(hear_max, OK_Int),
  OPTION(hear_inc, OK_Int),
  OPTION(hear_decay, OK_Int),
  OPTION(catch_ban_cycle, OK_Int),
  OPTION(coach, OK_Flag),
  OPTION(coach_w_referee, OK_Flag),
  OPTION(say_coach_cnt_max, OK_Int),
  OPTION(say_coach_msg_size, OK_Int),
  OPTION(send_vi_step, OK_Int),
  OPTION(look_step, OK_Int),
  OPTION(offside_kick_margin, OK_Float),
  OPTION(use_offside, OK_OnOff),
  OPTION(forbid_kick_off_offside, OK_OnOff),
  OPTION(log_file, OK_Text),
  OPTION(record, OK_Text),
  OPTION(record_log, OK_Flag),
  OPTION(record_version, OK_Int),
  OPTION(replay, OK_Text),
  OPTION(verbose, OK_OnOff),
  OPTION(send_log, OK_Flag),
  OPTION(offside_active_area_size, OK_Float),
  OPTION(inertia_moment, OK_Float),
  OPTION(sense_body_step, OK_Int),
  OPTION(record_messages, OK_OnOff),
  {"", OK_Int, 0, 0},
};

static const char* KindName(OptionKind kind) {
  switch (kind) {
    case OK_Int: return "int";
    case OK_Float: return "float";
    case OK_Flag: return "flag";
    case OK_Text: return "text";
    case OK_OnOff: return "on/off";
  }
  return "";
}

void PrintOptionHelp(const char* program) {
  const OptionInfo defaults;
  const char* base = reinterpret_cast<const char*>(&defaults);
  printf("Usage: %s [-file FILE]... [-OPTION [VALUE]]...\n\n", program);
  printf("Configuration files named with -file are read first, in order (lines\n"
         "\"name value\" or \"name: value\", \"#\" starts a comment line); the options\n"
         "on the command line are applied after them and win.\n"
         "int, float and text options take a value; a flag takes none; an on/off\n"
         "option is on when its value is \"on\" or when it is given without a value.\n"
         "half_time is given in seconds.\n\n");
  printf("  %-32s %-7s %s\n", "option", "kind", "default");
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++) {
    const char* field = base + e->offset;
    printf("  -%-31s %-7s ", e->name, KindName(e->kind));
    switch (e->kind) {
      case OK_Int:
      case OK_Flag:
        printf("%d\n", *reinterpret_cast<const int*>(field));
        break;
      case OK_OnOff:
        printf("%s\n", *reinterpret_cast<const int*>(field) ? "on" : "off");
        break;
      case OK_Float:
        printf("%g\n", static_cast<double>(*reinterpret_cast<const float*>(field)));
        break;
      case OK_Text:
        printf("\"%s\"\n", field);
        break;
    }
  }
}
