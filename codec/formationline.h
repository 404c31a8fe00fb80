// The lines of a team's formation, and a player's among them: what the
// coach finds by watching a team and what its players hear of it.
#ifndef CODEC_FORMATIONLINE_H
#define CODEC_FORMATIONLINE_H

enum FormationLine {
  FL_None,  // not in the lines: not seen in play, or sent off
  FL_Goalkeeper,
  FL_Defence,
  FL_Midfield,
  FL_Attack
};
// "goalkeeper", "defence", "midfield", "attack"; "none" for anything else.
const char* FormationLineName(int line);

#endif
