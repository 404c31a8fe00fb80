// The teams' logos on the report page.
#ifndef REPORT_LOGO_H
#define REPORT_LOGO_H

#include <cstdio>

#include "coach/teamgraphic.h"

// One paragraph with each side's logo that the game showed (a PNG picture
// inline, as the page's policy allows images only from data: addresses);
// nothing when neither side had one. names: the left and the right team.
void WriteTeamLogos(FILE* out, const TeamLogos& logos, const char* const names[2]);

#endif
