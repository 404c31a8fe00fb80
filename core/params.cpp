/*
 * Gives each parameter source its short name.
 */
#include "core/params.h"

const char* ParamSourceName(ParamSource source) {
  switch (source) {
    case PS_Log: return "log";
    case PS_Estimated: return "estimated";
    // Options, and any value outside the enum, end up as "options".
    case PS_Options: break;
  }
  return "options";
}
