// The report page's pieces shared by its files: the field drawn to scale
// (metres in the field's frame, y growing downward) and the section of
// each team's formation.
#ifndef REPORT_REPORT_HTML_H
#define REPORT_REPORT_HTML_H

#include <cstdio>

#include "report/model.h"

// A small square of a colour, before a name in the text.
void WriteSwatch(FILE* out, const char* colour);

// A coordinate fit for an attribute: numbers that are none become 0, and
// wild ones are held to a range the pictures can show.
double FitForPicture(double v);

// Opens an SVG picture of the whole field with margin metres around it,
// scale pixels a metre.
void OpenFieldPicture(FILE* out, const char* id, double scale, double margin, const char* label);

// The field's lines, goals and spots in a colour.
void WriteFieldMarkings(FILE* out, const char* colour, double width, double goal_width);

// The section of each team's formation, period by period: a picture of
// its shape beside the other team's, and a table of the players.
void WriteFormationSection(FILE* out, const MatchReport& report);

#endif
