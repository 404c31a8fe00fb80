// The team graphic end to end: the coach program sends its logo to the
// stand-in over UDP before the kick-off, tile by tile; the picture that the
// stand-in assembles equals the file pixel for pixel; the game log holds
// the tiles, and the report of its replay shows the logo. A coach that
// comes late, and a bad file, are told in one line.
#include <png.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coach/teamgraphic.h"
#include "helpers/e2e_match.h"
#include "helpers/picture.h"
#include "helpers/process.h"
#include "utils/xpm.h"

namespace {

// In synch mode each cycle's commands are in before the next cycle
// begins, however loaded the machine: the logo's 8 sights of tiles come
// before the kick-off.
const std::vector<std::string> kShortMatch = {"--synch", "--cycles", "20", "--pre-kickoff", "12", "--end-sights",
                                              "3", "--step", "10", "--record-sights", "--summary"};

std::vector<XpmPixel> ReadPicture(const std::string& path) {
  std::vector<XpmPixel> pixels(TEAM_GRAPHIC_WIDTH * TEAM_GRAPHIC_HEIGHT);
  XpmProblem problem;
  EXPECT_TRUE(ReadXpmFile(path.c_str(), kTeamGraphicLimits, pixels.data(), &problem))
      << path << ":" << problem.line << ": " << problem.what;
  return pixels;
}

// The pictures that a report page shows inline (data:image/png;base64,...),
// decoded by libpng as 0xAARRGGBB, None for a transparent pixel.
std::vector<std::vector<XpmPixel>> PagePictures(const std::string& page) {
  std::vector<std::vector<XpmPixel>> pictures;
  const std::string head = "src=\"data:image/png;base64,";
  for (size_t at = page.find(head); at != std::string::npos; at = page.find(head, at + 1)) {
    size_t start = at + head.size(), end = page.find('"', start);
    std::vector<unsigned char> bytes;
    unsigned bits = 0;
    int count = 0;
    for (size_t i = start; i < end && page[i] != '='; i++) {
      const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      bits = bits << 6 | (unsigned)digits.find(page[i]);
      if ((count += 6) >= 8) bytes.push_back((unsigned char)(bits >> (count -= 8)));
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) continue;
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) continue;
    std::vector<XpmPixel> picture(png.width * png.height);
    for (size_t i = 0; i < picture.size(); i++) {
      const unsigned char* p = &rgba[4 * i];
      picture[i] = p[3] == 0 ? XPM_NONE : (XpmPixel)p[3] << 24 | (XpmPixel)p[0] << 16 | (XpmPixel)p[1] << 8 | p[2];
    }
    pictures.push_back(picture);
  }
  return pictures;
}

// The coach's lines on standard error about the team graphic.
std::vector<std::string> GraphicLines(const E2eMatch& match) {
  std::vector<std::string> lines;
  for (const std::string& line : ReadLines(match.coach_err_path))
    if (line.find("team graphic") != std::string::npos || line.find("Team graphic") != std::string::npos)
      lines.push_back(line);
  return lines;
}

bool IsTile(const Command& c) { return c.received.text.compare(0, 14, "(team_graphic ") == 0; }

class Logo : public testing::TestWithParam<const char*> {};

// The shipped logo, and a picture with every tile's colour count from 1 to
// 64 among 93 colours (None one of them): all 256 tiles taken, before the
// kick-off and after the types of the first sight; the stand-in's picture
// and the replay's page both show the file.
TEST_P(Logo, ReachesTheStandinTileByTileAndTheReplaysPage) {
  const std::string version = GetParam();
  const std::string colours = WriteTestPicture(TestPicture(5), "colours.xpm");
  for (const std::string& picture : {std::string(SOURCE_DIR "/docs/vantorella-logo.xpm"), colours}) {
    SCOPED_TRACE(picture);
    E2eMatch match("logo");
    const std::string assembled = TestFilePath("assembled") + ".xpm", log = TestFilePath("logo") + ".rcg";
    std::vector<std::string> options = kShortMatch;
    options.insert(options.end(), {"--write-graphic", assembled, "--log", log, "--log-version", version});
    ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
    ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-team_graphic", picture}));
    ASSERT_TRUE(match.WaitBoth(60000));
    EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
    EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);
    EXPECT_EQ(GraphicLines(match),
              std::vector<std::string>{"Team graphic " + picture + ": the server took all 256 tiles"});
    EXPECT_NE(ReadFile(match.standin_out_path)
                  .find("  team graphic: 256 of the 256 tiles taken (256 commands, 256 answered ok, 0 refused)\n"),
              std::string::npos)
        << ReadFile(match.standin_out_path);
    const std::vector<XpmPixel> file = ReadPicture(picture);
    EXPECT_TRUE(ReadPicture(assembled) == file);

    // Every tile before the kick-off; the types of the first sight before
    // the first tile.
    Match m = ReadMatch(ReadRecord(match.record_path));
    int changes = 0, tiles = 0;
    for (const Command& c : m.commands) {
      if (IsTile(c)) {
        tiles++;
        EXPECT_EQ(c.received.mode, "before_kick_off") << c.received.text;
        EXPECT_EQ(changes, 10) << "a tile before the types: " << c.received.text;
      }
      changes += IsTypeChange(c);
    }
    EXPECT_EQ(tiles, TEAM_GRAPHIC_TILES);

    const std::string folder = TestFilePath("logo-report");
    const std::string out = TestFilePath("replay.out"), err = TestFilePath("replay.err");
    {
      ChildProcess replay({COACH_BIN, "-analyze_log", "on", "-log_fn", log, "-output_directory", folder}, out, err);
      ASSERT_TRUE(replay.Wait(30000));
      EXPECT_EQ(replay.exit_code(), 0) << ReadFile(err);
    }
    const std::string report = folder + "/logo-" + std::to_string(getpid());
    std::vector<std::vector<XpmPixel>> shown = PagePictures(ReadFile(report + ".html"));
    ASSERT_EQ(shown.size(), 1u) << report;
    EXPECT_TRUE(shown[0] == file);
    if (!testing::Test::HasFailure()) {
      for (const std::string& path : {assembled, log, report + ".html", report + ".json", out, err})
        unlink(path.c_str());
      rmdir(folder.c_str());
    }
  }
  unlink(colours.c_str());
}

INSTANTIATE_TEST_SUITE_P(LogVersions, Logo, testing::Values("6", "2", "json"));

// A coach that joins the game once it has kicked off sends no tile and
// says so in one line; a file that is no logo is one line with its place,
// and the coach coaches on without it.
TEST(LogoNotSent, LateCoachAndBadFile) {
  const std::string bad = TestFilePath("bad.xpm");
  FILE* f = fopen(bad.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("/* XPM */\nstatic char *bad[] = {\n\"256 64 1 1\",\n\"a c #ffffff\",\n\"aaaa\"\n};\n", f);
  fclose(f);
  const struct {
    std::vector<std::string> standin;
    std::string file, line;
  } cases[] = {
      {{"--join-at", "10"}, SOURCE_DIR "/docs/vantorella-logo.xpm",
       "COACH ERROR: Team graphic " SOURCE_DIR "/docs/vantorella-logo.xpm: the game had kicked off when the coach "
       "arrived; the logo can no longer be sent (the server takes it only before the kick-off)"},
      {{}, bad, bad + ":5: row 1 has 4 characters; 256 pixels of 1 make 256; the team graphic is not sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    E2eMatch match("late");
    std::vector<std::string> options = kShortMatch;
    options.insert(options.end(), c.standin.begin(), c.standin.end());
    ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
    ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-team_graphic", c.file}));
    ASSERT_TRUE(match.WaitBoth(60000));
    EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
    EXPECT_EQ(GraphicLines(match), std::vector<std::string>{c.line});
    Match m = ReadMatch(ReadRecord(match.record_path));
    int tiles = 0, changes = 0;
    for (const Command& c : m.commands) {
      tiles += IsTile(c);
      changes += IsTypeChange(c) && c.received.mode == "before_kick_off";
    }
    EXPECT_EQ(tiles, 0);
    // The coaching goes on: the types before the kick-off (none when late).
    if (c.standin.empty()) {
      EXPECT_EQ(changes, 10);
    }
  }
  unlink(bad.c_str());
}

}  // namespace
