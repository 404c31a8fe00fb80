// The option record: every option of the coach with its default value.
#ifndef OPTIONS_MEMOPTION_H
#define OPTIONS_MEMOPTION_H

#include <cstddef>

#include "utils/utils.h"

// How the option parser reads a field.
enum OptionKind { OK_Int, OK_Float, OK_Flag, OK_Text, OK_OnOff };

// One entry of the option table: the option's name is the field's name.
struct OptionEntry {
  const char* name;
  OptionKind kind;
  size_t offset;  // of the field within OptionInfo
  size_t size;    // of the field (capacity for text fields)
};

// The option table, in declaration order, ended by an entry with an empty name.
extern const OptionEntry option_table[];
// The entry of the option with that name, or null.
const OptionEntry* FindOption(const char* name);

class OptionInfo {
public:
  int alarm_interval;
  int max_cycles_since_io;
  int just_observe;
  char team_name[20];
  int coach_setplays;
  int analyze_log;
  char log_fn[256];
  char side_to_analyze[20];
  char team_to_analyze[20];
  char output_directory[256];
  int jobs;
  int take_stats;
  int record_detail_stats;
  int record_summary_stats;
  char adversary_class_list_fn[256];
  int classify_adversary;
  int show_progress;
  int create_adv_class;
  char create_adv_class_list_fn[256];
  int create_random_adv_class;
  char create_adv_class_name[50];
  char create_adv_class_out_fn[256];
  int create_adv_class_calc_int_sim;
  int record_similarity;
  int record_adv_class_similarity;
  char record_similarity_output_fn[256];
  char record_similarity_input_fn[256];
  char record_similarity_class[52];
  int write_DT_names_file;
  char write_DT_names_fn[256];
  int epoch_length;
  int record_opponent_positions;
  int record_ball_position;
  int record_ball_controller;
  int record_passing_rects;
  int record_dribble_rects;
  int record_shot_rects;
  int record_action_count;
  int record_player_proximity;
  int rg_rows;
  int rg_cols;
  int rg_vals;
  int pass_timeout;
  int pass_num_past_cont;
  float min_pass_dist;
  int drib_num_past_cont;
  int max_drib_cntl_intvl;
  float min_drib_dist;
  int shot_num_past_cont;
  int shot_cntl_timeout;
  float shot_goal_buf;
  int opp_pos_match_var;
  float control_buffer;
  int cycles_to_store;
  int save_log;
  char left_team_name[20];
  char right_team_name[20];
  float pitch_length;
  float version;
  int team_size;
  int half;
  char host[52];
  float goal_width;
  float player_size;
  float player_decay;
  float player_rand;
  float player_weight;
  float player_speed_max;
  float stamina_max;
  float stamina_inc_max;
  float recover_dec_thr;
  float recover_min;
  float recover_dec;
  float effort_dec_thr;
  float effort_min;
  float effort_dec;
  float effort_inc_thr;
  float effort_inc;
  float ball_size;
  float ball_decay;
  float ball_rand;
  float ball_weight;
  float ball_speed_max;
  float dash_power_rate;
  float kick_power_rate;
  float kickable_margin;
  float catch_probability;
  float catchable_area_l;
  float catchable_area_w;
  float maxpower;
  float minpower;
  float maxmoment;
  float minmoment;
  float maxneckang;
  float minneckang;
  float maxneckmoment;
  float minneckmoment;
  float visible_angle;
  float visible_distance;
  float audio_cut_dist;
  float quantize_step;
  float quantize_step_l;
  float ckick_margin;
  float wind_dir;
  float wind_force;
  float wind_rand;
  int wind_none;
  int wind_random;
  int half_time;
  int port;
  int coach_port;
  int olcoach_port;
  int simulator_step;
  int send_step;
  int recv_step;
  int say_msg_size;
  int hear_max;
  int hear_inc;
  int hear_decay;
  int catch_ban_cycle;
  int coach;
  int coach_w_referee;
  int say_coach_cnt_max;
  int say_coach_msg_size;
  int send_vi_step;
  int look_step;
  float offside_kick_margin;
  int use_offside;
  int forbid_kick_off_offside;
  char log_file[256];
  char record[256];
  int record_log;
  int record_version;
  char replay[256];
  int verbose;
  int send_log;
  float offside_active_area_size;
  float inertia_moment;
  int sense_body_step;
  int record_messages;
  // output_directory was named on the command line or in a configuration
  // file: a live session then writes its match report there.
  char output_directory_given;
  // The paths named with -log_fn on the command line: its value and the
  // words after it that do not begin with '-' (several paths ask for a
  // batch); they point into argv. None when -log_fn was not on it.
  char** log_fn_words;
  int num_log_fn_words;
  OptionInfo();
  // Fills the record from the configuration files named with -file and
  // then from the command line; converts half_time to cycles.
  void GetOptions(int argc, char** argv);
};

// Prints usage and every option with its kind and default to standard output.
void PrintOptionHelp(const char* program);

#endif
