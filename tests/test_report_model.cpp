// The report's model and its words: every figure of the figures' table
// appears in the four outputs (the summary, the JSON file, the page and the
// batch's summary.csv) by the table alone, and the JSON schema describes
// each one with the table's definition and unit; a team's formation, as
// the watch keeps it, in each of them.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "replay/batch_log.h"
#include "report/report.h"

namespace {

std::string Written(void (*write)(FILE*, const MatchReport&), const MatchReport& report) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  write(out, report);
  fclose(out);
  std::string written(text, size);
  free(text);
  return written;
}

// A game with every team figure different from the others, so that each
// one's value can be found where its label is.
const MatchReport& MadeUpReport() {
  static MatchReport report;
  Memory* m = BuildMemory({"-team_name", "Blues"});
  EXPECT_NE(m, nullptr);
  CopyText(m->left_team_name, sizeof m->left_team_name, "Blues");
  CopyText(m->right_team_name, sizeof m->right_team_name, "Reds");
  BuildMatchReport(*m, {"game.rcg", "game log version 5"}, &report);
  for (int s = 0; s < 2; s++)
    for (int k = 0; k < TF_COUNT; k++)
      report.team[s].figure[k] = TeamFigureOf(k).format == FF_Share ? 0.25 + 0.5 * s : 100 + 10 * k + s;
  return report;
}

std::string FigureText(int k, int side) {
  double v = MadeUpReport().team[side].figure[k];
  char text[32];
  snprintf(text, sizeof text, "%d", (int)v);
  return text;
}

TEST(ReportModel, EveryTeamFigureIsInTheJson) {
  const MatchReport& report = MadeUpReport();
  std::string json = Written(WriteJsonReport, report);
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  ASSERT_EQ(parser.parse(json).get(root), simdjson::SUCCESS) << json;
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    for (int s = 0; s < 2; s++) {
      std::string pointer = std::string("/teams/") + (s == 0 ? "left" : "right") + "/" +
                            (def.group != nullptr ? std::string(def.group) + "/" : "") + def.key;
      double value;
      ASSERT_EQ(root.at_pointer(pointer).get(value), simdjson::SUCCESS) << pointer;
      EXPECT_DOUBLE_EQ(value, report.team[s].figure[k]) << pointer;
    }
  }
}

TEST(ReportModel, EveryTeamFigureIsOnThePageAndInTheSummary) {
  const MatchReport& report = MadeUpReport();
  std::string page = Written(WriteHtmlReport, report);
  std::string summary = Written(WriteSummary, report);
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    SCOPED_TRACE(def.key);
    std::string row = std::string("<tr><td class=\"t\">") + def.def.label;
    size_t at = page.find(row);
    ASSERT_NE(at, std::string::npos);
    std::string cells = page.substr(at, page.find("</tr>", at) - at);
    if (def.format == FF_Share) {
      EXPECT_NE(cells.find("<td>25.0 %</td><td>75.0 %</td>"), std::string::npos) << cells;
    } else {
      EXPECT_NE(cells.find("<td>" + FigureText(k, 0) + "</td><td>" + FigureText(k, 1) + "</td>"), std::string::npos)
          << cells;
    }
    if (!(def.shown & FS_Summary)) continue;
    EXPECT_NE(summary.find(def.def.label), std::string::npos) << summary;
    std::string value = def.format == FF_Share ? "25 %" : FigureText(k, 0);
    EXPECT_NE(summary.find(value), std::string::npos) << summary;
  }
}


// ---- the formations: a known shape through the model into each writer ----

// The summary.csv of one game's row, as the batch writes it: its columns
// by name.
std::map<std::string, std::string> BatchRow(const MatchReport& report, const ReportFormationSummary& formations) {
  BatchLog log;
  log.path = "game.rcg";
  snprintf(log.name, sizeof log.name, "game");
  log.result = BatchResult();
  log.result.analysed = TRUE;
  log.result.game = report.game;
  log.result.team[0] = report.team[0];
  log.result.team[1] = report.team[1];
  log.result.detection = report.detection;
  log.result.formations = formations;
  std::string folder = TestFilePath("model_batch");
  EXPECT_TRUE(MakeFolder(folder.c_str()));
  EXPECT_TRUE(WriteBatchSummary(folder.c_str(), &log, 1));
  std::string csv = ReadFile(folder + "/summary.csv");
  auto fields = [](const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) out.emplace_back();
      else if (c != '\n') out.back() += c;
    }
    return out;
  };
  size_t end = csv.find('\n');
  std::vector<std::string> names = fields(csv.substr(0, end)), values = fields(csv.substr(end + 1));
  EXPECT_EQ(names.size(), values.size()) << csv;
  std::map<std::string, std::string> row;
  for (size_t i = 0; i < names.size() && i < values.size(); i++) row[names[i]] = values[i];
  return row;
}

TEST(ReportModel, EveryTeamFigureIsInTheBatchSummary) {
  const MatchReport& report = MadeUpReport();
  std::map<std::string, std::string> row = BatchRow(report, ReportFormationSummary());
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    if (!(def.shown & FS_Batch)) continue;
    for (int s = 0; s < 2; s++) {
      std::string column = std::string(s == 0 ? "left_" : "right_") +
                           (def.group != nullptr ? std::string(def.group) + "_" : "") + def.key;
      ASSERT_EQ(row.count(column), 1u) << column;
      EXPECT_DOUBLE_EQ(std::stod(row[column]), report.team[s].figure[k]) << column;
    }
  }
}

// The schema's description and unit of every figure are the table's.
TEST(ReportModel, TheSchemaDescribesEveryFigureAsTheTableDoes) {
  std::string schema_text = ReadFile(std::string(SOURCE_DIR) + "/report/report.schema.json");
  simdjson::dom::parser parser;
  simdjson::dom::element schema;
  ASSERT_EQ(parser.parse(schema_text).get(schema), simdjson::SUCCESS);
  int count = 0;
  for (int i = 0; ReportFigure(i) != nullptr; i++, count++) {
    const FigureDef& f = *ReportFigure(i);
    SCOPED_TRACE(f.schema);
    simdjson::dom::element place;
    ASSERT_EQ(schema.at_pointer(f.schema).get(place), simdjson::SUCCESS);
    std::string_view description, unit;
    ASSERT_EQ(place["description"].get(description), simdjson::SUCCESS);
    EXPECT_EQ(description, f.definition);
    ASSERT_EQ(place["unit"].get(unit), simdjson::SUCCESS);
    EXPECT_EQ(unit, f.unit);
    EXPECT_NE(std::string(f.label), "");
  }
  EXPECT_EQ(count, TF_COUNT + GF_COUNT);
}

// A right team's periods as the formation watch keeps them: lines "D-M-A"
// (empty: too little play), the players numbered as the lines run (the
// goalkeeper 1, the defence from 2, then the midfield, the attack), each
// line at its own x in the team's frame.
struct ShapePeriod {
  const char* lines;
  int from, to, play;
};

struct ShapeCase {
  const char* what;
  int periods;
  ShapePeriod period[2];
  // A player shown a red card at cycle 1907, out of the last period's
  // lines, and the lines the eleven held before; 0 for none.
  int sent_off;
  const char* eleven;
  const char* text;   // the summary's line of the right team
  const char* batch;  // its lines in the batch's row
};

const ShapeCase kShapes[] = {
    {"one shape", 1, {{"4-4-2", 1, 3000, 2500}}, 0, "", "Reds: 4-4-2 from cycle 1 (2500 cycles of play)", "4-4-2"},
    {"a switch at half time", 2, {{"3-5-2", 1, 1500, 1412}, {"5-3-2", 1552, 3000, 1300}}, 0, "",
     "Reds: 3-5-2 from cycle 1 (1412 cycles of play), 5-3-2 from cycle 1552 (1300 cycles of play)", "3-5-2"},
    {"too little play", 1, {{"", 1, 250, 180}}, 0, "", "Reds: not enough play yet from cycle 1 (180 cycles of play)",
     ""},
    {"no play", 0, {}, 0, "", "Reds: not enough play yet", ""},
    {"a new shape too young to tell", 2, {{"4-3-3", 1, 2800, 2600}, {"", 2801, 3000, 150}}, 0, "",
     "Reds: 4-3-3 from cycle 1 (2600 cycles of play), not enough play yet from cycle 2801 (150 cycles of play)",
     "4-3-3"},
    {"ten after a red card", 1, {{"4-3-2", 1, 3000, 2500}}, 7, "4-4-2",
     "Reds: 4-3-2 from cycle 1 (2500 cycles of play; without 7, sent off at cycle 1907)", "4-3-2"},
};

const float kLineX[3] = {-30, -10, 10};

// The watch's period of a case: the players numbered by the lines held
// (eleven's, when one was sent off), each one's home at his line's x, 8 m
// apart across, spreads 3 m along and 4 m across.
FormationPeriod PeriodOf(const ShapePeriod& shape, const char* held, int sent_off) {
  FormationPeriod p = {};
  p.from = shape.from;
  p.to = shape.to;
  p.play = shape.play;
  snprintf(p.lines, sizeof p.lines, "%s", shape.lines);
  if (shape.lines[0] == '\0') return p;
  p.players[1] = {FL_Goalkeeper, -50, 0, 0.5f, 2};
  for (int l = 0, n = 2; l < 3; l++) {
    int size = held[2 * l] - '0';
    for (int k = 0; k < size; k++, n++)
      p.players[n] = {n == sent_off ? FL_None : FL_Defence + l, kLineX[l], 8.0f * k - 4.0f * (size - 1), 3, 4};
  }
  return p;
}

TEST(ReportModel, FormationsInTheSummaryJsonPageAndBatch) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.what);
    Memory* m = BuildMemory({"-team_name", "Blues"});
    ASSERT_NE(m, nullptr);
    CopyText(m->left_team_name, sizeof m->left_team_name, "Blues");
    CopyText(m->right_team_name, sizeof m->right_team_name, "Reds");
    TeamFormation& t = m->formation.team[TS_Right];
    t.count = c.periods;
    for (int i = 0; i < c.periods; i++)
      t.periods[i] = c.sent_off > 0 ? PeriodOf(c.period[i], c.eleven, c.sent_off) : PeriodOf(c.period[i], c.period[i].lines, 0);
    if (c.sent_off > 0) {
      m->analysis.events[0] = {1907, ME_Red, TS_Right, c.sent_off, 0, 0};
      m->analysis.num_events = 1;
    }
    static MatchReport report;
    BuildMatchReport(*m, {"game.rcg", "game log version 5"}, &report);

    std::string summary = Written(WriteSummary, report);
    EXPECT_NE(summary.find(std::string("  formation found by watching, ") + c.text + "\n"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("  formation found by watching, Blues: not enough play yet\n"), std::string::npos);

    std::string json = Written(WriteJsonReport, report);
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(json).get(root), simdjson::SUCCESS) << json;
    simdjson::dom::array left, right;
    ASSERT_EQ(root.at_pointer("/formations/left").get(left), simdjson::SUCCESS);
    ASSERT_EQ(root.at_pointer("/formations/right").get(right), simdjson::SUCCESS);
    EXPECT_EQ(left.size(), 0u);
    ASSERT_EQ(right.size(), (size_t)c.periods);
    std::string page = Written(WriteHtmlReport, report);
    for (int i = 0; i < c.periods; i++) {
      const ShapePeriod& shape = c.period[i];
      simdjson::dom::element p = right.at(i);
      EXPECT_EQ(int64_t(p["from"]), shape.from);
      EXPECT_EQ(int64_t(p["to"]), shape.to);
      EXPECT_EQ(int64_t(p["play"]), shape.play);
      simdjson::dom::array players = p["players"];
      std::string picture = "<svg id=\"formation-right-" + std::to_string(i + 1) + "\"";
      if (shape.lines[0] == '\0') {
        // Said so, never a guess.
        EXPECT_TRUE(p["lines"].is_null());
        EXPECT_EQ(players.size(), 0u);
        EXPECT_EQ(page.find(picture), std::string::npos);
        continue;
      }
      EXPECT_EQ(std::string_view(p["lines"]), shape.lines);
      bool last = i + 1 == c.periods;
      ASSERT_EQ(players.size(), last && c.sent_off > 0 ? 10u : 11u);
      int seen[5] = {};
      for (simdjson::dom::element player : players) {
        int64_t number = player["number"];
        std::string_view line = player["line"];
        EXPECT_FALSE(last && number == c.sent_off) << number;
        const FormationPlayer& want = t.periods[i].players[number];
        EXPECT_EQ(line, FormationLineName(want.line)) << number;
        EXPECT_DOUBLE_EQ(double(player["x"]), want.x) << number;
        EXPECT_DOUBLE_EQ(double(player["y"]), want.y) << number;
        EXPECT_DOUBLE_EQ(double(player["spread_x"]), want.spread_x) << number;
        EXPECT_DOUBLE_EQ(double(player["spread_y"]), want.spread_y) << number;
        seen[want.line]++;
      }
      // The lines' sizes are the lines': "D-M-A" and one goalkeeper.
      char lines[FORMATION_LINES];
      snprintf(lines, sizeof lines, "%d-%d-%d", seen[FL_Defence], seen[FL_Midfield], seen[FL_Attack]);
      EXPECT_STREQ(lines, shape.lines);
      EXPECT_EQ(seen[FL_Goalkeeper], 1);
      // Its picture, and from the second period a mark on the time line.
      EXPECT_NE(page.find(picture), std::string::npos);
      std::string mark = std::string("<title>Reds: ") + shape.lines + " from cycle " + std::to_string(shape.from);
      EXPECT_NE(page.find(mark), std::string::npos) << mark;
    }

    ReportFormationSummary formations;
    SummariseFormations(report.formations, &formations);
    std::map<std::string, std::string> row = BatchRow(report, formations);
    EXPECT_EQ(row["right_lines"], c.batch);
    EXPECT_EQ(row["left_lines"], "");
  }
}

}  // namespace

namespace {

// "#rrggbb" moved toward white, as far as strength leaves of the colour.
std::string Lightened(const std::string& colour, double strength) {
  char out[8];
  int rgb[3];
  for (int k = 0; k < 3; k++) {
    int c = std::stoi(colour.substr(1 + 2 * k, 2), nullptr, 16);
    rgb[k] = (int)lround(255 + (c - 255) * strength);
  }
  snprintf(out, sizeof out, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return out;
}

// The text between after and the next until, from where.
std::string Between(const std::string& text, size_t where, const std::string& after, const std::string& until) {
  size_t a = text.find(after, where);
  if (a == std::string::npos) return "";
  a += after.size();
  return text.substr(a, text.find(until, a) - a);
}

// The own team on the right: the map of who had the ball colours each
// region toward the team that had it, in the colour its legend shows.
TEST(ReportModel, ThePossessionMapColoursEachTeamAsItsLegend) {
  Memory* m = BuildMemory({"-team_name", "Vantorella"});
  ASSERT_NE(m, nullptr);
  CopyText(m->left_team_name, sizeof m->left_team_name, "Rivals");
  CopyText(m->right_team_name, sizeof m->right_team_name, "Vantorella");
  m->region_stats[11][1] = 40;  // left only
  m->region_stats[12][2] = 40;  // right only
  static MatchReport report;
  BuildMatchReport(*m, {"game.rcg", "game log version 5"}, &report);
  std::string page = Written(WriteHtmlReport, report);
  size_t legend = page.find("Which side had the ball last there: ");
  ASSERT_NE(legend, std::string::npos);
  std::string left_colour = Between(page, legend, "background:", "\"");
  std::string right_colour = Between(page, page.find(" : ", legend), "background:", "\"");
  EXPECT_EQ(right_colour, PaintOf(TC_Blue).strong) << "the own team is blue";
  EXPECT_EQ(left_colour, PaintOf(TC_Red).strong);
  size_t map = page.find("<svg id=\"region-possession\"");
  ASSERT_NE(map, std::string::npos);
  // A share of 1 colours the region at full strength (0.7).
  EXPECT_EQ(Between(page, page.find("<title>region 11:", map), "fill=\"", "\""), Lightened(left_colour, 0.7));
  EXPECT_EQ(Between(page, page.find("<title>region 12:", map), "fill=\"", "\""), Lightened(right_colour, 0.7));
}

}  // namespace
