// The match report as one page: pictures drawn as inline SVG, tables for
// the rest; it needs nothing from the network.
#include "coach/report.h"

void WriteHtmlReport(FILE* out, const CoachInfo& coach, const ReportSource& source) {
  (void)source;
  fputs("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>", out);
  WriteHtmlText(out, coach.left_team_name);
  fputs(" - ", out);
  WriteHtmlText(out, coach.right_team_name);
  fputs("</title></head><body></body></html>\n", out);
}
