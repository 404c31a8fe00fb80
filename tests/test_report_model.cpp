// The report's model and its words: every figure of the figures' table
// appears in the four outputs (the summary, the JSON file, the page and the
// batch's summary.csv) by the table alone, and the JSON schema describes
// each one with the table's definition and unit.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

TEST(ReportModel, EveryTeamFigureIsInTheBatchSummary) {
  const MatchReport& report = MadeUpReport();
  BatchLog log;
  log.path = "game.rcg";
  snprintf(log.name, sizeof log.name, "game");
  log.result = BatchResult();
  log.result.analysed = TRUE;
  log.result.game = report.game;
  log.result.team[0] = report.team[0];
  log.result.team[1] = report.team[1];
  log.result.detection = report.detection;
  std::string folder = TestFilePath("model_batch");
  ASSERT_TRUE(MakeFolder(folder.c_str()));
  ASSERT_TRUE(WriteBatchSummary(folder.c_str(), &log, 1));
  std::string csv = ReadFile(folder + "/summary.csv");
  std::string header = csv.substr(0, csv.find('\n'));
  std::string row = csv.substr(header.size() + 1);
  // The columns by name, and the row's fields.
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
  std::vector<std::string> names = fields(header), values = fields(row);
  ASSERT_EQ(names.size(), values.size()) << csv;
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    if (!(def.shown & FS_Batch)) continue;
    for (int s = 0; s < 2; s++) {
      std::string column = std::string(s == 0 ? "left_" : "right_") +
                           (def.group != nullptr ? std::string(def.group) + "_" : "") + def.key;
      size_t i = 0;
      while (i < names.size() && names[i] != column) i++;
      ASSERT_LT(i, names.size()) << column << " in " << header;
      EXPECT_DOUBLE_EQ(std::stod(values[i]), report.team[s].figure[k]) << column;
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
