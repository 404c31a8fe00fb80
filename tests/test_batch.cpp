// The batch command: the coach program run on a folder or a list of game
// logs, as a person runs it; its reports, summary.csv, index.html, the one
// error line of a bad file and the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <simdjson.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/logwriter.h"
#include "helpers/process.h"

namespace {

// status stays -1 when the run did not end within the time limit.
struct CoachRun {
  int status = -1;
  std::vector<std::string> out, err;
};

CoachRun Coach(std::vector<std::string> args, const std::string& name) {
  args.insert(args.begin(), {COACH_BIN, "-analyze_log", "on"});
  std::string out = TestFilePath(name + ".out"), err = TestFilePath(name + ".err");
  // On timeout Wait kills the program; its output files are read either way.
  ChildProcess coach(args, out, err);
  CoachRun run;
  if (coach.Wait(60000)) run.status = coach.exit_code();
  run.out = ReadLines(out);
  run.err = ReadLines(err);
  return run;
}

// The fields of one row of summary.csv (no line breaks inside fields).
std::vector<std::string> CsvFields(const std::string& line) {
  // Starting with one empty field makes an empty line one empty field. Inside quotes a doubled
  // quote is one quote, and commas are kept: a,"b,""c""" gives a and b,"c.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      i++;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// summary.csv as rows of named fields.
std::vector<std::map<std::string, std::string>> ReadSummary(const std::string& folder) {
  std::vector<std::string> lines = ReadLines(folder + "/summary.csv");
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  // The first line names the columns; with no file there are no rows.
  std::vector<std::string> columns = CsvFields(lines[0]);
  for (size_t i = 1; i < lines.size(); i++) {
    std::vector<std::string> fields = CsvFields(lines[i]);
    EXPECT_EQ(fields.size(), columns.size()) << lines[i];
    std::map<std::string, std::string> row;
    // Each row must have as many fields as the header; extra fields are dropped.
    for (size_t c = 0; c < columns.size() && c < fields.size(); c++) row[columns[c]] = fields[c];
    rows.push_back(row);
  }
  return rows;
}

std::string ScratchFolder(const char* name) {
  std::string folder = ScratchPath(name);
  // mkdir's result is ignored, so a folder left by an earlier run is reused.
  mkdir(folder.c_str(), 0755);
  return folder;
}

// Three fixtures and a file that is no game log, in one folder; in the
// folder's order (by name) json, notes, v2, v6.
std::string LogFolder() {
  std::string folder = ScratchFolder("batch_logs");
  for (const char* file : {"v2.rcg", "v6.rcg", "json.rcg"}) {
    std::string link = folder + "/" + file;
    // Removing the old link first keeps symlink from failing on a second run.
    unlink(link.c_str());
    EXPECT_EQ(symlink((std::string(FIXTURES_DIR) + "/logs/" + file).c_str(), link.c_str()), 0);
  }
  WriteFile(folder + "/notes.txt", "a text file\n");
  // The hidden file must be skipped: the runs expect 4 logs and 4 rows, not 5.
  WriteFile(folder + "/.hidden.rcg", "skipped\n");
  return folder;
}

struct BatchCase {
  const char* name;
  // Listing the paths one by one with -jobs 2 checks that rows keep their given order when two
  // jobs run.
  bool list;  // the paths one by one, -jobs 2; else the folder
};

// Lets gtest print a case by its name.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class Batch : public testing::TestWithParam<BatchCase> {};

TEST_P(Batch, ReportsEveryGameAndOneLineForTheBadFile) {
  const BatchCase& c = GetParam();
  std::string logs = LogFolder();
  std::string reports = ScratchPath(c.name);
  std::vector<std::string> args = {"-log_fn"};
  if (c.list) {
    // The list is given in the folder's name order, so names[] matches the rows in both cases.
    for (const char* file : {"json.rcg", "notes.txt", "v2.rcg", "v6.rcg"}) args.push_back(logs + "/" + file);
    args.insert(args.end(), {"-jobs", "2"});
  } else {
    args.push_back(logs);
  }
  args.insert(args.end(), {"-output_directory", reports});
  CoachRun run = Coach(args, c.name);

  // One failed file makes the whole run exit with 1, while the other three logs are still
  // reported.
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.err.size(), 1u) << Joined(run.err);
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(run.err[0].rfind("COACH ERROR: " + logs + "/notes.txt: ", 0), 0u) << run.err[0];
  EXPECT_NE(run.err[0].find("is no game log"), std::string::npos) << run.err[0];
  ASSERT_EQ(run.out.size(), 1u);
  EXPECT_EQ(run.out[0].rfind("Analysed 3 of 4 logs in ", 0), 0u) << run.out[0];
  EXPECT_NE(run.out[0].find("; reports in " + reports + "; 0 cut; 0 damaged; 1 failed"), std::string::npos)
      << run.out[0];

  std::vector<std::map<std::string, std::string>> rows = ReadSummary(reports);
  ASSERT_EQ(rows.size(), 4u);
  const char* names[] = {"json", "notes", "v2", "v6"};
  std::string index = ReadFile(reports + "/index.html");
  EXPECT_NE(index.find("Content-Security-Policy"), std::string::npos);
  for (int i = 0; i < 4; i++) {
    std::map<std::string, std::string>& row = rows[i];
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(row["log"], logs + "/" + names[i] + (i == 1 ? ".txt" : ".rcg"));
    if (i == 1) {
      EXPECT_EQ(row["status"], "failed");
      EXPECT_NE(row["reason"].find("is no game log"), std::string::npos);
      EXPECT_EQ(row["frames"], "");
      EXPECT_EQ(row["html"], "");
      // The failed row's message spans the seven figure columns of the index table.
      EXPECT_NE(index.find("<td>" + logs + "/notes.txt</td><td colspan=\"7\">failed: "), std::string::npos);
      continue;
    }
    EXPECT_EQ(row["status"], "ok");
    EXPECT_EQ(row["html"], std::string(names[i]) + ".html");
    EXPECT_EQ(access((reports + "/" + names[i] + ".html").c_str(), R_OK), 0);
    EXPECT_NE(index.find("<a href=\"" + std::string(names[i]) + ".html\">"), std::string::npos);
    // The row's figures are the game's report's.
    simdjson::dom::parser parser;
    // The row's json column names the report that its figures are checked against.
    simdjson::dom::element report = parser.load(reports + "/" + row["json"]);
    EXPECT_EQ(row["frames"], std::to_string(int64_t(report["cycles"]["frames"])));
    EXPECT_EQ(row["left_score"], std::to_string(int64_t(report["teams"]["left"]["score"])));
    EXPECT_EQ(row["right_score"], std::to_string(int64_t(report["teams"]["right"]["score"])));
    EXPECT_EQ(row["left_kicks"], std::to_string(int64_t(report["teams"]["left"]["kicks"])));
    EXPECT_EQ(row["right_team"], std::string(std::string_view(report["teams"]["right"]["name"])));
    // Each team's lines in its period with the most play among those whose
    // lines are known, in the row and on the index page.
    std::string lines[2];
    for (int s = 0; s < 2; s++) {
      int64_t most = -1;
      for (simdjson::dom::element p : report["formations"][s == 0 ? "left" : "right"].get_array()) {
        // Periods without known lines are skipped; with <=, a tie in play keeps the earlier
        // period.
        if (p["lines"].is_null() || int64_t(p["play"]) <= most) continue;
        most = int64_t(p["play"]);
        lines[s] = std::string(std::string_view(p["lines"]));
      }
      EXPECT_EQ(row[s == 0 ? "left_lines" : "right_lines"], lines[s]);
      EXPECT_FALSE(lines[s].empty());
    }
    EXPECT_NE(index.find("<td class=\"c\">" + lines[0] + " : " + lines[1] + "</td>"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(FolderOrList, Batch, testing::Values(BatchCase{"batch_folder", false},
                                                                 BatchCase{"batch_list", true}),
                         [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST(BatchNames, LogsOfTheSameNameGetReportsOfTheirOwn) {
  std::string logs = ScratchFolder("batch_same");
  // Both files have the base name game, so the second report must take another name.
  std::string plain = logs + "/game.rcg", packed = logs + "/game.rcg.gz";
  unlink(plain.c_str());
  unlink(packed.c_str());
  ASSERT_EQ(symlink(FIXTURES_DIR "/logs/v6.rcg", plain.c_str()), 0);
  ASSERT_EQ(symlink(FIXTURES_DIR "/logs/v6.rcg.gz", packed.c_str()), 0);
  std::string reports = ScratchPath("batch_same_reports");
  CoachRun run = Coach({"-log_fn", plain, packed, "-output_directory", reports}, "batch_same");
  EXPECT_EQ(run.status, 0);
  // One line says which log's report took another name.
  ASSERT_EQ(run.err.size(), 1u) << Joined(run.err);
  EXPECT_EQ(run.err[0],
            "The report of " + packed + " is named game-2: game is taken by an earlier log or the batch's page");
  std::vector<std::map<std::string, std::string>> rows = ReadSummary(reports);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["json"], "game.json");
  EXPECT_EQ(rows[1]["json"], "game-2.json");
  // The gzip column marks the packed log.
  EXPECT_EQ(rows[1]["gzip"], "1");
  // Each report is its own game's: the two fixtures differ in length.
  simdjson::dom::parser parser;
  for (int i = 0; i < 2; i++) {
    simdjson::dom::element report = parser.load(reports + "/" + rows[i]["json"]);
    EXPECT_EQ(rows[i]["frames"], std::to_string(int64_t(report["cycles"]["frames"])));
  }
  // Differing frame counts show that the two reports come from different games.
  EXPECT_NE(rows[0]["frames"], rows[1]["frames"]);
}

TEST(BatchNames, TeamNamesAreSafeInTheTableAndThePage) {
  std::string logs = ScratchFolder("batch_names");
  std::string bytes = LogHeader(2);
  for (int t = 1; t <= 5; t++) {
    LogFrame frame;
    frame.time = t;
    // Names that begin with a formula sign and hold quotes and a comma test both outputs'
    // escaping.
    frame.left_name = "=HACK(1,\"x\")";
    frame.right_name = "@Two";
    bytes += ShowRecord(frame, 2);
  }
  WriteFile(logs + "/names.rcg", bytes);
  std::string reports = ScratchPath("batch_names_reports");
  CoachRun run = Coach({"-log_fn", logs, "-output_directory", reports}, "batch_names");
  // Only this one valid log is in the folder, so the run must succeed.
  EXPECT_EQ(run.status, 0) << Joined(run.err);
  std::vector<std::string> lines = ReadLines(reports + "/summary.csv");
  ASSERT_EQ(lines.size(), 2u);
  // Quoted, quotes doubled, a single quote before the formula signs.
  EXPECT_NE(lines[1].find(",\"'=HACK(1,\"\"x\"\")\",\"'@Two\","), std::string::npos) << lines[1];
  std::vector<std::map<std::string, std::string>> rows = ReadSummary(reports);
  ASSERT_EQ(rows.size(), 1u);
  // After CSV parsing only the apostrophe prefix remains.
  EXPECT_EQ(rows[0]["left_team"], "'=HACK(1,\"x\")");
  std::string index = ReadFile(reports + "/index.html");
  // The page escapes the quotes and shows the name without the apostrophe.
  EXPECT_NE(index.find("<td>=HACK(1,&quot;x&quot;)</td>"), std::string::npos);
}

}  // namespace
