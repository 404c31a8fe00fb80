// The team graphic: the XPM reader's verdicts, the tiles as the coach
// encodes them, the server's answers to them, and the tiles of a game log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "coach/teamgraphic.h"
#include "helpers/memory_fixture.h"
#include "helpers/picture.h"
#include "helpers/process.h"
#include "helpers/udp_peer.h"
#include "parse/parse.h"
#include "session/netif.h"
#include "utils/xpm.h"

namespace {

// An XPM file of the given colour lines and rows, in the C form.
std::string File(const std::string& header, const std::vector<std::string>& strings) {
  std::string text = "/* XPM */\nstatic char *t[] = {\n\"" + header + "\"";
  for (const std::string& s : strings) text += ",\n\"" + s + "\"";
  return text + "\n};\n";
}

std::vector<XpmPixel> Read(const std::string& text, XpmForm form, const XpmLimits& limits, XpmProblem* problem,
                           bool* ok) {
  // The buffer holds width times height pixels of the limits, multiplied as size_t, and ReadXpm is
  // given exactly that room; on failure the pixels are returned all the same and the callers
  // ignore them.
  std::vector<XpmPixel> pixels((size_t)limits.width * (size_t)limits.height);
  *ok = ReadXpm(text.data(), text.size(), form, limits, pixels.data(), problem);
  return pixels;
}

// A 4 x 2 picture of one-character colour names; with these limits the cases below show 0 and 94
// colours refused and 5 characters per pixel refused.
const XpmLimits kTiny = {4, 2, XPM_ONE_CHAR_COLOURS};
// A red and a transparent colour line; given alone after the header "4 2 2 1" they leave the
// picture with no rows.
const std::vector<std::string> kTinyColours = {"a c #ff0000", "b c None"};

}  // namespace

// Each fault of a file is one sentence with the line where it is.
TEST(XpmReader, TellsWhatIsWrongAndWhere) {
  // Each case gives the text, the line the reader must blame and only the start of its message,
  // since the check below matches a prefix.
  const struct {
    std::string text;
    int line;
    const char* what;
  } cases[] = {
      {"", 1, "it does not begin with /* XPM */: no XPM picture"},
      {"\x89PNG\r\n\x1a\n", 1, "it does not begin with /* XPM */: no XPM picture"},
      {"/* XPM */\nstatic char *t[] = \n\"4 2 2 1\"", 3, "no { opens the picture's strings"},
      {"/* XPM */\n{\n}", 3, "no header string"},
      {File("4 2 2", kTinyColours), 3, "the header \"4 2 2\" is not \"WIDTH HEIGHT COLOURS CHARS_PER_PIXEL\""},
      {File("4 3 2 1", kTinyColours), 3, "the picture is 4 x 3 pixels; it must be 4 x 2"},
      {File("4 2 2 5", kTinyColours), 3, "5 characters per pixel; 1 to 4 are read"},
      {File("4 2 94 1", kTinyColours), 3, "94 colours; a picture here has 1 to 93"},
      {File("4 2 0 1", kTinyColours), 3, "0 colours; a picture here has 1 to 93"},
      {File("4 2 3 1", {"a c #ff0000", "b c None"}), 6, "the picture ends after 2 of its 3 colour lines"},
      {File("4 2 2 1", {"a c #ff0000", "a c None", "aaaa", "aaaa"}), 5,
       "the characters \"a\" name a second colour"},
      {File("4 2 2 1", {"a c #ff000", "b c None", "aaaa", "aaaa"}), 4,
       "colour \"#ff000\" is none of #RRGGBB, #RGB, None or a basic name such as black"},
      {File("4 2 2 1", {"a c salmon", "b c None", "aaaa", "aaaa"}), 4, "colour \"salmon\" is none of"},
      {File("4 2 2 1", {"a #ff0000", "b c None", "aaaa", "aaaa"}), 4,
       "\"#ff0000\" where a colour line has a key (c, g, g4, m or s)"},
      {File("4 2 2 1", {"a s red", "b c None", "aaaa", "aaaa"}), 4, "the colour line gives no colour"},
      {File("4 2 2 1", kTinyColours), 6, "the picture ends after 0 of its 2 rows"},
      {File("4 2 2 1", {"a c #ff0000", "b c None", "aaaa", "aaa"}), 7,
       "row 2 has 3 characters; 4 pixels of 1 make 4"},
      {File("4 2 2 1", {"a c #ff0000", "b c None", "aaaa", "aaaab"}), 7, "row 2 has 5 characters"},
      {File("4 2 2 1", {"a c #ff0000", "b c None", "abab", "aaxa"}), 7, "row 2, pixel 3: \"x\" names no colour"},
      {File("4 2 2 1", {"a c #ff0000", "b c None", "aaaa", "aaaa", "aaaa"}), 8,
       "a string after the last of the 2 rows"},
      {"/* XPM */\n{\"4 2 2 1\",\n\"a c #ff0000\", /* open", 3, "a comment is not closed"},
      {"/* XPM */\n{\"4 2 2 1\",\n\"a c #ff0000\n\"", 3, "a string is not closed on its line"},
      {"/* XPM */\n{\"4 2 2 1\",\n\"a c #ff0000\" \"b c None\" \"abab\" \"abab\"", 3,
       "the list of strings is not closed with }"},
      {"/* XPM */\n{\"4 2 2 1\", x", 2, "\"x\" where a quoted string should be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    XpmProblem problem;
    bool ok = true;
    // Only the verdict and the problem are checked here; the pixels are dropped.
    Read(c.text, XF_File, kTiny, &problem, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem.line, c.line);
    // rfind with position 0 is 0 only when problem.what begins with c.what, so a longer message
    // with the given opening passes.
    EXPECT_EQ(std::string(problem.what).rfind(c.what, 0), 0u) << problem.what;
  }
}

// What the reader takes: the colour forms of XPM3, keys besides c, two
// characters a pixel, comments, extensions and the strings alone.
TEST(XpmReader, ReadsTheFormsOfXpm3) {
  // Expected pixels are 0xAARRGGBB with None as 0: "#0F8" doubles each digit to 0xff00ff88,
  // "#123456789abc" keeps the top two of each four digits to 0xff12569a, and c wins over m; "g4
  // gray" gives 0xffbebebe; the last case is bare strings ended by a parenthesis, read as
  // XF_Strings.
  const struct {
    std::string text;
    XpmForm form;
    std::vector<XpmPixel> pixels;
  } cases[] = {
      {File("4 2 4 1", {"a c #ff0000", "b c None", ". c #0F8", "# m black c #123456789abc", "ab.#", "#.ba"}),
       XF_File,
       {0xffff0000, 0, 0xff00ff88, 0xff12569a, 0xff12569a, 0xff00ff88, 0, 0xffff0000}},
      {File("4 2 2 1 0 0 XPMEXT", {"a g4 gray m white", "b c White", "abab", "baba", "XPMEXT ext", "XPMENDEXT"}),
       XF_File,
       {0xffbebebe, 0xffffffff, 0xffbebebe, 0xffffffff, 0xffffffff, 0xffbebebe, 0xffffffff, 0xffbebebe}},
      {"/* XPM */\n// a\nstatic const char* t[]={/* x */\"4 2 2 2\",\"aa c red\",\"ab c blue\","
       "\"aaabaaab\",\"abababab\"};",
       XF_File,
       {0xffff0000, 0xff0000ff, 0xffff0000, 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff}},
      {"\"4 2 2 1\" \"a c #ff0000\" \"b c None\" \"aaaa\" \"bbbb\")", XF_Strings,
       {0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    XpmProblem problem;
    bool ok = false;
    std::vector<XpmPixel> pixels = Read(c.text, c.form, kTiny, &problem, &ok);
    // On a refusal the line and message show why an accepted form failed.
    EXPECT_TRUE(ok) << problem.line << ": " << problem.what;
    EXPECT_EQ(pixels, c.pixels);
  }
}

// The project's logo, and any picture the writer makes, read back as they are.
TEST(XpmReader, ReadsWhatTheWriterWritesAndTheShippedLogo) {
  // A picture from the helper goes through the writer and the file reader under the team graphic's
  // limits and must come back pixel for pixel.
  std::vector<XpmPixel> picture = TestPicture(7);
  std::string path = WriteTestPicture(picture, "picture.xpm");
  std::vector<XpmPixel> read(picture.size());
  XpmProblem problem;
  EXPECT_TRUE(ReadXpmFile(path.c_str(), kTeamGraphicLimits, read.data(), &problem)) << problem.what;
  EXPECT_EQ(read, picture);
  unlink(path.c_str());
  // The shipped logo need only read without fault; its pixels are not compared.
  EXPECT_TRUE(ReadXpmFile(SOURCE_DIR "/docs/vantorella-logo.xpm", kTeamGraphicLimits, read.data(), &problem))
      << problem.line << ": " << problem.what;
  EXPECT_FALSE(ReadXpmFile(TEST_TMPDIR "/missing.xpm", kTeamGraphicLimits, read.data(), &problem));
  EXPECT_EQ(problem.line, 0);
  EXPECT_STREQ(problem.what, "cannot be read: No such file or directory");
}

// A tile names only the colours that its 64 pixels use, in the order of
// their first pixels, and reads back as the block it came from.
TEST(Tiles, OnlyTheColoursThatTheTileUses) {
  std::vector<XpmPixel> picture = TestPicture(3);
  // The top-left 8 x 8 block becomes a pattern: 0xffa0b0c0 where (x + y) % 3 is 0, transparent
  // elsewhere; rows of the picture lie TEAM_GRAPHIC_WIDTH pixels apart.
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) picture[(size_t)y * TEAM_GRAPHIC_WIDTH + x] = (x + y) % 3 == 0 ? 0xffa0b0c0 : 0;
  char text[COMMAND_TEXT];
  ASSERT_GT(EncodeXpmTile(picture.data(), TEAM_GRAPHIC_WIDTH, text, sizeof text), 0u);
  // Pixel (0, 0) has the colour, so it is named "a" and None "b"; row 0 is a at x = 0, 3, 6,
  // giving "abbabbab", and row 1 starts at x = 2, giving "bbabbabb".
  EXPECT_STREQ(text,
               "\"8 8 2 1\" \"a c #a0b0c0\" \"b c None\" \"abbabbab\" \"bbabbabb\" \"babbabba\" \"abbabbab\" "
               "\"bbabbabb\" \"babbabba\" \"abbabbab\" \"bbabbabb\"");
  for (int t = 0; t < TEAM_GRAPHIC_TILES; t++) {
    SCOPED_TRACE(t);
    // Tile t lies in tile row t / TEAM_GRAPHIC_COLUMNS and tile column t % 32, each 8 pixels; tile
    // 33, for example, starts 8 rows down and 8 pixels across.
    const XpmPixel* corner = &picture[(size_t)(t / TEAM_GRAPHIC_COLUMNS) * 8 * TEAM_GRAPHIC_WIDTH + (t % 32) * 8];
    size_t length = EncodeXpmTile(corner, TEAM_GRAPHIC_WIDTH, text, sizeof text);
    ASSERT_GT(length, 0u);
    // It fits a command beside "(team_graphic (31 7 ))".
    EXPECT_LT(length + 22, (size_t)COMMAND_TEXT);
    XpmPixel back[64];
    XpmProblem problem;
    // The tile's text is read back as bare strings under limits of 8 x 8 pixels and 64 colours,
    // the most 64 pixels can use.
    ASSERT_TRUE(ReadXpm(text, length, XF_Strings, {8, 8, 64}, back, &problem)) << problem.what;
    int colours = 0;
    EXPECT_EQ(sscanf(text, "\"8 8 %d 1\"", &colours), 1);
    std::vector<XpmPixel> distinct;
    for (int i = 0; i < 64; i++) {
      EXPECT_EQ(back[i], corner[(i / 8) * TEAM_GRAPHIC_WIDTH + i % 8]);
      if (std::find(distinct.begin(), distinct.end(), back[i]) == distinct.end()) distinct.push_back(back[i]);
    }
    // The header's colour count must equal the colours the decoded block really uses, so a colour
    // named but unused fails here.
    EXPECT_EQ(colours, (int)distinct.size());
  }
}

// SetUp writes a picture, builds the global Mem with -team_graphic naming it, loads the graphic,
// marks the mode known and connects to a local UDP peer that stands in as the server; TearDown
// removes the file.
class Answers : public testing::Test {
protected:
  void SetUp() override {
    picture_ = WriteTestPicture(TestPicture(11), "answers.xpm");
    ASSERT_NE(nullptr, BuildMemory({"-team_graphic", picture_.c_str()}));
    LoadTeamGraphic(Mem);
    ASSERT_TRUE(Mem->graphic.loaded);
    Mem->mode_known = TRUE;
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
  }
  void TearDown() override { unlink(picture_.c_str()); }
  // A sight: the tiles due go out; the texts that the server received.
  std::vector<std::string> Sight() {
    // Each sight counts one more cycle begun before the tiles due are sent.
    Mem->cycles_begun++;
    SendTeamGraphic(Mem);
    return server.ReceiveAllSentBy(&sock);
  }
  // The server's answer, as the session hands it to the parser.
  static void Hear(const std::string& answer) {
    // The answer gets a newline and a terminating NUL in a writable copy before Parse sees it.
    std::vector<char> text(answer.begin(), answer.end());
    text.push_back('\n');
    text.push_back('\0');
    Parse(text.data(), Mem);
  }
  std::string picture_;
  UdpPeer server;
};

// 32 tiles a sight, row by row; every (ok team_graphic X Y) counted; one
// line when all are taken, and nothing sent after.
TEST_F(Answers, AllTakenAtThirtyTwoASight) {
  // Stderr is captured over all sights, so the answers themselves must print nothing and only the
  // final line appears.
  testing::internal::CaptureStderr();
  // Eight sights of 32 make the 256 tiles: sight k carries tile row k, columns 0 to 31 in order,
  // each acknowledged at once.
  for (int sight = 0; sight < 8; sight++) {
    std::vector<std::string> sent = Sight();
    ASSERT_EQ(sent.size(), 32u) << sight;
    for (int column = 0; column < 32; column++) {
      char head[40];
      snprintf(head, sizeof head, "(team_graphic (%d %d \"8 8 ", column, sight);
      EXPECT_EQ(sent[column].rfind(head, 0), 0u) << sent[column];
      Hear("(ok team_graphic " + std::to_string(column) + " " + std::to_string(sight) + ")");
    }
  }
  // A ninth sight sends nothing, and no sent command is left counted.
  EXPECT_EQ(Sight().size(), 0u);
  EXPECT_EQ(Mem->graphic.taken, TEAM_GRAPHIC_TILES);
  EXPECT_EQ(Mem->commands.sent.count, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Team graphic " + picture_ + ": the server took all 256 tiles\n");
}

// Each refusal told once with what it means; a tile outside the picture
// is a remark beside its own answer; only_before_kick_off ends the sending.
TEST_F(Answers, RefusalsToldOnceWithWhatTheyMean) {
  ASSERT_EQ(Sight().size(), 32u);
  testing::internal::CaptureStderr();
  // Answers are matched to the tiles in the order sent: ok takes (0 0), the first invalid_xpm_data
  // refuses (1 0) and the repeat (2 0) unprinted, then (3 0) and (4 0) are refused; the
  // invalid_tile_location remarks use up no tile, so ok 5 0 is the second taken.
  Hear("(ok team_graphic 0 0)");
  Hear("(error invalid_xpm_data)");
  Hear("(error invalid_xpm_data)");
  Hear("(warning invalid_tile_size)");
  Hear("(error illegal_command_form)");
  Hear("(warning invalid_tile_location)");
  Hear("(warning invalid_tile_location)");
  Hear("(ok team_graphic 5 0)");
  Hear("(warning only_before_kick_off)");
  // After only_before_kick_off nothing more goes out, and the message reports the 2 tiles taken.
  EXPECT_EQ(Sight().size(), 0u);
  const std::string e = "COACH ERROR: ";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            e + "Server error invalid_xpm_data to (team_graphic (1 0 ...)): the server could not read the tile's "
                "XPM strings; the tile is not shown\n" +
                e + "Server warning invalid_tile_size to (team_graphic (3 0 ...)): the server takes only tiles of "
                    "8 x 8 pixels; the tile is not shown\n" +
                e + "Server error illegal_command_form to (team_graphic (4 0 ...)): the server could not read the "
                    "command; the tile is not shown\n" +
                e + "Server warning invalid_tile_location to (team_graphic ...): the tile lies outside the "
                    "server's 32 x 8 tiles (it keeps the tile all the same)\n" +
                e + "Team graphic " + picture_ +
                ": the game has kicked off with 2 of the 256 tiles taken; the rest can no longer be sent (the "
                "server takes the logo only before the kick-off)\n");
  EXPECT_EQ(Mem->graphic.taken, 2);
  // Four tiles refused: (1 0) to (4 0); the location warnings are not counted.
  EXPECT_EQ(Mem->graphic.refused, 4);
}

// A coach that arrives once the game has kicked off says so, once, and
// sends nothing.
TEST_F(Answers, AfterTheKickOffNothingIsSent) {
  // The kick-off is noted before any sight, so both sights send nothing and the message is printed
  // once.
  Mem->NoteKickOff();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Sight().size(), 0u);
  EXPECT_EQ(Sight().size(), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: Team graphic " + picture_ +
                ": the game had kicked off when the coach arrived; the logo can no longer be sent (the server takes "
                "it only before the kick-off)\n");
}

// A tile whose datagram was lost is sent again after ten sights, three
// times in all, then given up.
TEST_F(Answers, ALostTileIsSentAgainThenGivenUp) {
  testing::internal::CaptureStderr();
  int sends = 0;
  for (int sight = 0; sight < 60; sight++)
    for (const std::string& text : Sight()) {
      int column = -1, row = -1;
      ASSERT_EQ(sscanf(text.c_str(), "(team_graphic (%d %d", &column, &row), 2);
      // Tile (7, 3) is never answered; every sending of it is counted, and all others are
      // acknowledged.
      if (column == 7 && row == 3) {
        sends++;
        continue;
      }
      Hear("(ok team_graphic " + std::to_string(column) + " " + std::to_string(row) + ")");
    }
  // Over 60 sights the unanswered tile goes out exactly TEAM_GRAPHIC_TRIES times, and the summary
  // counts it as unanswered, not refused.
  EXPECT_EQ(sends, TEAM_GRAPHIC_TRIES);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: Team graphic " + picture_ + ": the server took 255 of the 256 tiles; 0 refused, 1 unanswered\n");
}

// The tiles of a game log make each team's logo; either closing form of
// the server's record is read, and what is no tile is left alone.
TEST(LoggedTiles, MakeEachSidesLogo) {
  TeamLogos* logos = new TeamLogos();
  // Each tile's rows: pixel (0, 0) is "a", the other 63 are "b".
  const std::string rows = " \"abbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" "
                           "\"bbbbbbbb\"";
  // Each case is a log text and whether NoteLoggedTile takes it as a tile record; the records with
  // column 32, the 8 x 7 header and the unknown side _x are taken yet add no tile.
  const struct {
    std::string text;
    bool tile;
  } cases[] = {
      {"(team_graphic_l (3 1 \"8 8 2 1\" \"a c #ff0000\" \"b c None\"" + rows + ")", true},
      {"(team_graphic_r (31 7 \"8 8 2 1\" \"a c #00ff00\" \"b c #0000ff\"" + rows + "))", true},
      {"(team_graphic_r (32 7 \"8 8 2 1\" \"a c #00ff00\" \"b c #0000ff\"" + rows + "))", true},
      {"(team_graphic_l (4 1 \"8 7 2 1\" \"a c #00ff00\" \"b c #0000ff\"" + rows + "))", true},
      {"(team_graphic_x (4 1 \"8 8 2 1\")", true},
      {"(referee play_on)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoteLoggedTile(logos, c.text.data(), c.text.size()), c.tile) << c.text;
  // Only the first two records are kept, one for each side, ending in ")" and "))".
  EXPECT_EQ(logos->tiles[TS_Left], 1);
  EXPECT_EQ(logos->tiles[TS_Right], 1);
  // Left tile (3, 1) starts at pixel row 8 and column 24, indexed [side][y][x]: red there, None
  // beside it.
  EXPECT_EQ(logos->pixels[TS_Left][8][24], 0xffff0000u);
  EXPECT_EQ(logos->pixels[TS_Left][8][25], XPM_NONE);
  // Right tile (31, 7) spans rows 56 to 63 and columns 248 to 255: green at its first pixel, blue
  // at its last.
  EXPECT_EQ(logos->pixels[TS_Right][56][248], 0xff00ff00u);
  EXPECT_EQ(logos->pixels[TS_Right][63][255], 0xff0000ffu);
  delete logos;
}
