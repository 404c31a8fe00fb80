// The report's figures by name: each one's place in the JSON file (a
// pointer into report/report.schema.json, whose description and unit must
// be the ones here), its label on the page and in the summary, its
// definition in one sentence and its unit. The writers take their words
// from here; a test holds the schema to it.
#ifndef REPORT_FIGURES_H
#define REPORT_FIGURES_H

struct FigureDef {
  const char* schema;      // JSON pointer into the schema: "/$defs/team/properties/kicks"
  const char* label;       // the page's and the summary's words
  const char* definition;  // one sentence, the schema's description
  const char* unit;        // "cycles", "kicks", "share" ... ; "" for a text or a flag
};

// The figures of a team's table, in the order every output shows them:
// the summary, the page's table of teams, the JSON's team object and the
// batch's columns. A new one: an entry here and a row in kTeamFigures
// (report/figures.cpp), and the builder's line that fills it
// (report/model.cpp).
enum TeamFigure {
  TF_PossessionCycles,
  TF_PossessionShare,
  TF_Kicks,
  TF_Passes,
  TF_Lost,
  TF_Shots,
  TF_GoalsFromShots,
  TF_OwnGoals,
  TF_COUNT
};

// How a team figure's value is written.
enum FigureFormat {
  FF_Count,  // a whole number
  FF_Share   // a share of 1: a per cent for people, four digits in the JSON
};

// Where a team figure shows beyond the JSON and the page.
enum FigureShown {
  FS_Summary = 1,  // the summary's table
  FS_Batch = 2     // the batch's summary.csv
};

// How the summary writes a figure: a row of its own, or joined to the
// row before it ("passes / balls lost", "shots (goals from them)").
enum SummaryJoin { SJ_Row, SJ_Slash, SJ_Brackets };

struct TeamFigureDef {
  FigureDef def;
  const char* group;  // the JSON object the key is in within the team ("possession"), or null
  const char* key;    // the JSON key; the batch's column is left_/right_ + group_ + key
  FigureFormat format;
  unsigned shown;     // FigureShown bits
  SummaryJoin join;
  // The label says where the kicks came from: "kicks (the log's count)".
  bool kick_source;
};

const TeamFigureDef& TeamFigureOf(int figure);

// The figures outside the teams' table.
enum GameFigure {
  GF_Score,
  GF_Penalties,
  GF_KicksEither,
  GF_Frames,
  GF_PlayOn,
  GF_TypeInferred,
  GF_TypeInferredCycle,
  GF_RegionBall,
  GF_RegionLastNear,
  GF_RegionHandovers,
  GF_RegionTurnovers,
  GF_GoalkeeperKicks,
  GF_GoalkeeperCrossing,
  GF_FormationLines,
  GF_FormationPlay,
  GF_FormationHome,
  GF_FormationSpread,
  GF_COUNT
};
const FigureDef& GameFigureOf(int figure);

// Every figure's words, the teams' first, for the schema's test and the
// docs: null past the last.
const FigureDef* ReportFigure(int index);

#endif
