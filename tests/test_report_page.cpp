// The match report's page in a real browser: headless Chromium loads the
// page of every fixture and of a made-up game, and takes a screenshot.
// The page loads without a word on the browser's console (no script, no
// refused load, no bad drawing attribute), and the shot picture at the
// page's top left corner shows the grass, the lines and every shot where
// the JSON report puts it.
#include <png.h>
#include <gtest/gtest.h>
#include <simdjson.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "report/report.h"
#include "helpers/browser.h"
#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "session/Memory.h"

namespace {

// The shot picture as coach/report_html.cpp draws it: the field point
// (x, y) is the pixel ((x + 52.5 + kMargin) * kScale, (y + 34 + kMargin) *
// kScale), and these colours.
const double kScale = 10;
const double kMargin = 4;
const double kRingRadius = 1.2;

struct Rgb {
  int r, g, b;
};
const Rgb kGrass = {0x5a, 0x9a, 0x4a};
const Rgb kGrassOutside = {0x4b, 0x8a, 0x3d};
const Rgb kWhite = {0xff, 0xff, 0xff};
const Rgb kRing = {0xff, 0xd7, 0x00};
const Rgb kSideColour[3] = {{0x2b, 0x6c, 0xd4}, {0xd7, 0x33, 0x2b}, {0x80, 0x80, 0x80}};

const char kChromium[] = "/usr/bin/chromium";
const int kWidth = 1280, kHeight = 800;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // The pixel under the field point (x, y).
  Rgb At(double x, double y) const {
    int px = (int)std::floor((x + 52.5 + kMargin) * kScale), py = (int)std::floor((y + 34 + kMargin) * kScale);
    if (px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1};
    const unsigned char* p = &rgb[3 * ((size_t)py * width + px)];
    return {p[0], p[1], p[2]};
  }
};

bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

std::string Text(Rgb c) {
  char text[16];
  snprintf(text, sizeof text, "#%02x%02x%02x", c.r & 0xff, c.g & 0xff, c.b & 0xff);
  return text;
}

bool ReadPng(const std::string& path, Image* image) {
  png_image png;
  memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image->width = (int)png.width;
  image->height = (int)png.height;
  image->rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}

// What the browser made of a page: its screenshot and its log.
struct PageLoad {
  bool ended = false;
  int exit_code = -1;
  std::string log;
  Image shot;
  bool shot_read = false;
};

// Chromium in its headless mode, without its sandbox (which root may not
// have; the page runs no script), with a profile of its own for each load
// so that tests may run side by side. timeout(1) ends the whole browser,
// all its processes, when it hangs.
PageLoad LoadPage(const std::string& html, const std::string& tag) {
  PageLoad load;
  std::string base = TestFilePath(tag);
  std::string png = base + ".png", profile = base + ".profile";
  std::string out = base + ".browser-out", err = base + ".browser-log";
  unlink(png.c_str());
  ChildProcess browser({"/usr/bin/timeout", "-k", "5", "60", kChromium, "--headless", "--no-sandbox", "--disable-gpu",
                        "--disable-dev-shm-usage", "--no-first-run", "--hide-scrollbars",
                        "--force-device-scale-factor=1", "--window-size=" + std::to_string(kWidth) + "," +
                        std::to_string(kHeight), "--screenshot=" + png, "--enable-logging=stderr", "--v=0",
                        "--user-data-dir=" + profile, "file://" + html},
                       out, err, false);
  load.ended = browser.Wait(90000);
  load.exit_code = browser.exit_code();
  load.log = ReadFile(err);
  load.shot_read = ReadPng(png, &load.shot);
  std::error_code ignored;
  std::filesystem::remove_all(profile, ignored);
  return load;
}

struct Shot {
  int side;  // 0 left, 1 right, 2 unknown; of a replayed log, its team's colour
  double x, y, vx, vy;
  bool scored;
};

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// The distance from a point to the shot's line, which the page draws from
// the shot along its velocity to 0.5 m inside the picture's edge.
double DistanceToPath(const Shot& s, double px, double py) {
  double half_x = 52.5 + kMargin - 0.5, half_y = 34 + kMargin - 0.5, t = INFINITY;
  if (s.vx != 0) t = std::fmin(t, ((s.vx > 0 ? half_x : -half_x) - s.x) / s.vx);
  if (s.vy != 0) t = std::fmin(t, ((s.vy > 0 ? half_y : -half_y) - s.y) / s.vy);
  if (!std::isfinite(t) || t <= 0) return Distance(px, py, s.x, s.y);
  double ex = s.x + s.vx * t, ey = s.y + s.vy * t;
  double length2 = (ex - s.x) * (ex - s.x) + (ey - s.y) * (ey - s.y);
  double u = ((px - s.x) * (ex - s.x) + (py - s.y) * (ey - s.y)) / length2;
  u = u < 0 ? 0 : u > 1 ? 1 : u;
  return Distance(px, py, s.x + u * (ex - s.x), s.y + u * (ey - s.y));
}

// A point no shot's marker or line comes near.
bool Free(const std::vector<Shot>& shots, double x, double y) {
  for (const Shot& s : shots)
    if (Distance(x, y, s.x, s.y) < 2.5 || DistanceToPath(s, x, y) < 1.5) return false;
  return true;
}

// Points of the field and what the shot picture shows there when no shot
// comes near: grass away from the lines, the halfway line, the touch
// lines, the goal lines, the margin.
struct Probe {
  double x, y;
  Rgb colour;
};
const Probe kProbes[] = {
    {20, -27, kGrass},      {-20, -27, kGrass},      {20, 27, kGrass},     {-20, 27, kGrass},
    {25, 10, kGrass},       {-25, -10, kGrass},      {0, -25, kWhite},     {0, 25, kWhite},
    {0, -15, kWhite},       {0, 15, kWhite},         {-30, -34, kWhite},   {30, 34, kWhite},
    {-52.5, -25, kWhite},   {52.5, 25, kWhite},      {-55.5, -20, kGrassOutside}, {55.5, 20, kGrassOutside}};

// The screenshot's shot picture against the shots.
void CheckShotPicture(const Image& image, const std::vector<Shot>& shots) {
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  int grass = 0, lines = 0;
  for (const Probe& p : kProbes) {
    if (!Free(shots, p.x, p.y)) continue;
    Rgb seen = image.At(p.x, p.y);
    EXPECT_TRUE(Near(seen, p.colour)) << "at (" << p.x << ", " << p.y << "): " << Text(seen) << ", not "
                                      << Text(p.colour);
    grass += Near(p.colour, kGrass);
    lines += Near(p.colour, kWhite);
  }
  EXPECT_GE(grass, 2);
  EXPECT_GE(lines, 3);

  for (size_t i = 0; i < shots.size(); i++) {
    const Shot& s = shots[i];
    // A later shot's marker or ring may cover this one's centre.
    bool covered = false, ring_near = false;
    for (size_t j = 0; j < shots.size(); j++) {
      double d = Distance(s.x, s.y, shots[j].x, shots[j].y);
      if (j > i && d < kRingRadius + 0.4) covered = true;
      if (j != i && shots[j].scored && d < 2 * kRingRadius + 0.5) ring_near = true;
    }
    SCOPED_TRACE("shot at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")");
    if (covered) continue;
    Rgb centre = image.At(s.x, s.y);
    EXPECT_TRUE(Near(centre, kSideColour[s.side])) << Text(centre) << ", not " << Text(kSideColour[s.side]);
    // The ring of a goal, seen at one of four points around the marker at
    // least (another marker may hide the others).
    int gold = 0;
    const double dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; k++) gold += Near(image.At(s.x + dx[k] * kRingRadius, s.y + dy[k] * kRingRadius), kRing);
    if (s.scored) {
      EXPECT_GE(gold, 1);
    } else if (!ring_near) {
      EXPECT_EQ(gold, 0);
    }
  }
}

// The page is whole and needs nothing from outside.
void CheckPageText(const std::string& page) {
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "style-src 'unsafe-inline'; img-src data:\">"),
            std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http://"), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
  EXPECT_NE(page.find("</html>\n"), std::string::npos);
  // The shot picture comes first, at the top left corner.
  EXPECT_LT(page.find("<svg id=\"shots\" width=\"1130\" height=\"760\""), page.find("<main>"));
}

void CheckInBrowser(const std::string& html, const std::string& tag, const std::vector<Shot>& shots) {
  PageLoad load = LoadPage(html, tag);
  ASSERT_TRUE(load.ended) << "the browser did not end:\n" << load.log;
  ASSERT_TRUE(load.shot_read) << "no screenshot; browser exit " << load.exit_code << ":\n" << load.log;
  EXPECT_EQ(load.exit_code, 0) << load.log;
  for (const std::string& line : ConsoleLines(load.log)) ADD_FAILURE() << "the browser's console: " << line;
  CheckShotPicture(load.shot, shots);
}

struct Fixture {
  const char* file;
  int shots;  // at the report's first lines; -1 when any number
  int scored;
};

void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.file; }

class ReportPage : public testing::TestWithParam<Fixture> {};

// The fixture's page, replayed by the coach program, against its JSON.
TEST_P(ReportPage, FixtureInChromium) {
  ASSERT_EQ(access(kChromium, X_OK), 0) << "chromium is missing: run ./tools/install-deps";
  const Fixture& fixture = GetParam();
  std::string file = fixture.file, name = file.substr(0, file.find('.'));
  std::string folder = TestFilePath("page_" + file);
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", std::string(FIXTURES_DIR) + "/logs/" + file,
                      "-output_directory", folder},
                     folder + ".out", folder + ".err");
  ASSERT_TRUE(coach.Wait(30000));
  ASSERT_EQ(coach.exit_code(), 0) << ReadFile(folder + ".err");
  std::string html = folder + "/" + name + ".html";
  CheckPageText(ReadFile(html));

  simdjson::dom::parser parser;
  simdjson::dom::element report = parser.load(folder + "/" + name + ".json");
  std::vector<Shot> shots;
  int scored = 0;
  // Each team's colour, whatever its side.
  int colour[3] = {0, 1, 2};
  for (int c = 0; c < 2; c++)
    colour[c] = std::string_view(report["teams"][c == 0 ? "left" : "right"]["colour"]) == "#2b6cd4" ? 0 : 1;
  for (simdjson::dom::element s : report["shots"]["list"].get_array()) {
    std::string_view side = s["side"].is_null() ? "" : std::string_view(s["side"]);
    shots.push_back({colour[side == "left" ? 0 : side == "right" ? 1 : 2], double(s["x"]), double(s["y"]),
                     double(s["vx"]), double(s["vy"]), bool(s["scored"])});
    scored += shots.back().scored;
  }
  if (fixture.shots >= 0) {
    EXPECT_EQ((int)shots.size(), fixture.shots);
    EXPECT_EQ(scored, fixture.scored);
  }
  CheckInBrowser(html, "page_" + file, shots);
}

// v2 has two shots by the right team, both followed by goals (its kicks are
// the ones its players' states mark).
INSTANTIATE_TEST_SUITE_P(Fixtures, ReportPage,
                         testing::Values(Fixture{"v2.rcg", 2, 2}, Fixture{"v3.rcg", -1, 0},
                                         Fixture{"v4.rcg", -1, 0}, Fixture{"v5.rcg", -1, 0},
                                         Fixture{"v6.rcg", -1, 0}, Fixture{"v6.rcg.gz", -1, 0},
                                         Fixture{"json.rcg", -1, 0}),
                         [](const testing::TestParamInfo<Fixture>& info) {
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// A made-up game with HTML's characters in the team names and the path,
// a shot of each side and of nobody known, cards, a substitution and the
// opponents' goalkeeper's kicks: the text from outside is escaped, and
// the browser draws every picture without a complaint.
TEST(ReportPageBrowser, MadeUpGame) {
  ASSERT_EQ(access(kChromium, X_OK), 0) << "chromium is missing: run ./tools/install-deps";
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  snprintf(m->left_team_name, sizeof m->left_team_name, "A<b>&\"");
  snprintf(m->right_team_name, sizeof m->right_team_name, "O'Neil>");
  GameAnalysis& a = m->analysis;
  a.first_time = 0;
  a.last_time = 5999;
  a.frames = 6000;
  a.score[0] = 1;
  a.possession[0] = 2000;
  a.possession[1] = 1500;
  const ModeChange modes[] = {{0, PM_Before_Kick_Off}, {1, PM_Kick_Off_Left}, {2, PM_Play_On},
                              {700, PM_Goal_Left},     {750, PM_Kick_Off_Right}, {751, PM_Play_On},
                              {1200, PM_Free_Kick_Right}, {1210, PM_Play_On}, {5999, PM_Time_Over}};
  for (const ModeChange& c : modes) {
    a.modes[a.num_modes++] = c;
    a.mode_count[c.mode]++;
  }
  const Shot shots[] = {{0, 40, -5, 2.5, 0.4, true}, {1, -30, 12, -2.2, -0.3, false}, {2, 10, 20, 1.5, -1, false}};
  for (const Shot& s : shots) {
    TeamSide side = s.side == 0 ? TS_Left : s.side == 1 ? TS_Right : TS_None;
    TeamSide goal = s.vx > 0 ? TS_Right : TS_Left;
    a.shots[a.num_shots] = {600 + a.num_shots, side, s.side < 2 ? 9 : 0, Vector(s.x, s.y), Vector(s.vx, s.vy), goal,
                            s.scored};
    a.num_shots++;
  }
  a.events[a.num_events++] = {700, ME_Goal, TS_Left, 0, 1, 0};
  a.events[a.num_events++] = {900, ME_Yellow, TS_Right, 4, 0, 0};
  a.events[a.num_events++] = {1500, ME_Red, TS_Left, 6, 0, 0};
  a.events[a.num_events++] = {3100, ME_Substitution, TS_Right, 7, 2, 5};
  m->cards.shown[TS_Right][4] = CARD_YELLOW;
  m->cards.shown[TS_Left][6] = CARD_RED;
  m->their_side = TS_Right;
  m->goalie_known = TRUE;
  m->their_goalie = 1;
  m->num_goalie_kicks = 3;
  m->goalie_kicks[0] = {Vector(47, -3), Vector(50, -1), Vector(-2, -1), 8, 0, 800};
  m->goalie_kicks[1] = {Vector(46.5, -4), Vector(49, 2), Vector(-2.2, -0.8), 8, 0, 1900};
  m->goalie_kicks[2] = {Vector(45, 6), Vector(50, 3), Vector(-1.8, 1.2), 0, 1, 4200};
  m->num_kick_clusters = 2;
  m->kick_clusters[0] = {Vector(46.75, -3.5), 8, TRUE, 2};
  m->kick_clusters[1] = {Vector(45, 6), 0, TRUE, 1};
  for (int i = 0; i < NUM_REGIONS; i++)
    for (int c = 0; c < 3; c++) m->region_stats[i][c] = (i * 7 + c * 13) % 50;

  std::string folder = TestFilePath("page_made_up");
  std::filesystem::create_directories(folder);
  std::string html = folder + "/made_up.html";
  FILE* out = fopen(html.c_str(), "w");
  ASSERT_NE(out, nullptr);
  static MatchReport report;
  BuildMatchReport(*m, {"logs/<x>&y.rcg", "game log version 6"}, &report);
  WriteHtmlReport(out, report);
  ASSERT_EQ(fclose(out), 0);

  std::string page = ReadFile(html);
  CheckPageText(page);
  for (const char* raw : {"A<b>", "&\"", "O'Neil>", "<x>"}) EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  for (const char* escaped : {"A&lt;b&gt;&amp;&quot;", "O&#39;Neil&gt;", "logs/&lt;x&gt;&amp;y.rcg"})
    EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
  EXPECT_NE(page.find("<svg id=\"goalkeeper\""), std::string::npos);
  EXPECT_NE(page.find("<svg id=\"time-line\""), std::string::npos);
  EXPECT_NE(page.find("<svg id=\"ball-presence\""), std::string::npos);
  EXPECT_NE(page.find("<svg id=\"region-possession\""), std::string::npos);
  // What was built is on the page: each event with its player and types,
  // the set pieces of each side paired by kind, the modes of neither side,
  // every goalkeeper's kick and each cluster with its receiver.
  for (const char* shown :
       {"<tr><td>700</td><td class=\"t\">goal", "<tr><td>900</td><td class=\"t\">yellow card",
        "<tr><td>1500</td><td class=\"t\">red card", "<td>7</td><td class=\"t\">type 2 &#8594; 5</td>",
        "<tr><td class=\"t\">kick_off</td><td>1</td><td>1</td></tr>",
        "<tr><td class=\"t\">free_kick</td><td>0</td><td>1</td></tr>",
        "<tr><td class=\"t\">goal</td><td>1</td><td>0</td></tr>",
        "<tr><td class=\"t\">time_over</td><td>1</td></tr>", "<tr><td>800</td>", "<tr><td>1900</td>",
        "<tr><td>4200</td>", "cluster 1: 2 kicks, all to number 8", "all to number 8"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  CheckInBrowser(html, "page_made_up", std::vector<Shot>(std::begin(shots), std::end(shots)));
}

}  // namespace
