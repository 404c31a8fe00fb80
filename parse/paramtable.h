// The server's parameters that the coach takes, once: name, place in each
// form that carries them, sane range and what each one sets. The live
// messages, every game log reader and the report read this table.
#ifndef PARSE_PARAMTABLE_H
#define PARSE_PARAMTABLE_H

// Which message carries a parameter.
enum ParamKind { PK_Server, PK_Player, PK_Type };

// What a parameter sets.
enum ParamUse {
  PU_Option,     // the option of the same name
  PU_HalfTime,   // the option half_time, in cycles
  PU_Halfs,      // the number of halves
  PU_TypeCount,  // the number of player types
  PU_SubsMax,    // the substitutions allowed
  PU_PtMax,      // the times a team may use one type
  PU_TypeId,     // a player type's id
  PU_TypeValue,  // one of a player type's eleven numbers
  PU_Physics     // read by the inference of the players' types
};

// Where the value a report uses came from.
enum ParamSource {
  PS_Options,    // the coach's options (defaults, file, command line)
  PS_Log,        // the server: the log's header or records, or its messages
  PS_Estimated   // worked out from the game's frames
};
const char* ParamSourceName(ParamSource source);

struct ServerParam {
  const char* name;
  ParamKind kind;
  ParamUse use;
  int position;    // in the positional form of protocol 7; -1 when it lacks it
  int log_offset;  // in the record of its kind in a version 3 log; -1 when it has none
  bool log_fixed;  // stored there as a real times 65536; else a 16-bit integer
  // The values taken: min (excluded when min_open) to max; a value outside
  // is refused.
  double min, max;
  bool min_open;
  bool reported;  // shown in the match report's table of parameters
};

// The parameters of one kind, in the order of their slots in ParamValues.
const ServerParam* ParamsOf(ParamKind kind, int* count);

#endif
