// A player's own estimate of his recovery. The server tells a player his
// stamina in every sense_body but never his recovery, which the coach
// wants to hear. The server keeps it by a simple rule (src/player.cpp,
// Player::updateStamina and Player::recoverAll; src/stadium.cpp,
// Stadium::kickOff and Stadium::substitute):
//   - it is 1 at the kick-off that begins each normal half, and again
//     after every change of the player's type;
//   - in every step (also while the clock stands) in which the stamina is
//     at most recover_dec_thr * stamina_max it falls by recover_dec, never
//     below recover_min;
//   - nothing else restores it during a half.
// The estimate follows that rule, one step per sense_body. The server
// compares the stamina before the step's recovery is added, the
// sense_body shows it after, so near the threshold (within
// stamina_inc_max) the estimate may miss a step; a player whose stamina
// stays clearly above or below the threshold is estimated exactly.
#ifndef TOOLS_EXAMPLE_PLAYER_RECOVERY_H
#define TOOLS_EXAMPLE_PLAYER_RECOVERY_H

namespace example {

struct RecoveryEstimate {
  // Today's values, until server_param tells them.
  double stamina_max = 8000;
  double dec_thr = 0.3;
  double dec = 0.002;
  double min = 0.5;
  double recovery = 1.0;

  void RecoverAll() { recovery = 1.0; }

  // One step of the server, with the stamina of its sense_body.
  void Step(double stamina) {
    if (stamina > dec_thr * stamina_max) return;
    if (recovery > min) recovery -= dec;
    if (recovery < min) recovery = min;
  }
};

}  // namespace example

#endif
