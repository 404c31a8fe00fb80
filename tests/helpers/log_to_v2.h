// Rewrites a game log of any format as today's server writes version 2:
// positions and body angles only, positions in sixteenths of a metre, the
// player's state cut to 16 bits, messages as they were.
#ifndef TESTS_HELPERS_LOG_TO_V2_H
#define TESTS_HELPERS_LOG_TO_V2_H

#include <string>

// keep_state FALSE leaves each player only his standing and goalie bits, so
// that nothing but the positions tells a kick. FALSE when a file fails.
bool WriteLogAsV2(const std::string& from, const std::string& to, bool keep_state);

#endif
