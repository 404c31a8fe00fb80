// The documentation's pages stay linked: every relative link between
// README.md and docs/*.md leads to a file that exists, every #anchor to a
// heading of its page, and every page of docs/ is reached from README.md.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Link {
  std::string target;
  int line;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_fence(const std::string& line) {
  size_t i = line.find_first_not_of(' ');
  return i != std::string::npos && line.compare(i, 3, "```") == 0;
}

// The page's lines, those of fenced code blocks left empty.
std::vector<std::string> lines_outside_fences(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool in_fence = false;
  while (std::getline(in, line)) {
    bool fence = is_fence(line);
    if (fence) in_fence = !in_fence;
    lines.push_back(fence || in_fence ? std::string() : line);
  }
  return lines;
}

// The same with inline code spans blanked out, so that no link is taken
// from code; a span may go on over a line's end, never past a paragraph's.
std::vector<std::string> prose_lines(const std::string& text) {
  std::vector<std::string> lines = lines_outside_fences(text);
  bool in_code = false;
  for (std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) in_code = false;
    for (char& c : line) {
      if (c == '`') in_code = !in_code;
      if (in_code || c == '`') c = ' ';
    }
  }
  return lines;
}

// The code point of the UTF-8 sequence at text[*i]; *i moves past it.
unsigned next_code_point(const std::string& text, size_t* i) {
  unsigned char c = (unsigned char)text[(*i)++];
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  unsigned cp = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : more == 1 ? c & 0x1F : c;
  for (; more > 0 && *i < text.size(); more--) cp = (cp << 6) | ((unsigned char)text[(*i)++] & 0x3F);
  return cp;
}

// A heading's anchor as GitHub makes it: lower case, blanks become
// hyphens, punctuation and symbols are dropped, letters and digits kept.
std::string slug(const std::string& heading) {
  std::string out;
  for (size_t i = 0; i < heading.size();) {
    size_t start = i;
    unsigned cp = next_code_point(heading, &i);
    if (cp < 0x80) {
      char c = (char)cp;
      if (std::isalnum((unsigned char)c)) out += (char)std::tolower((unsigned char)c);
      if (c == ' ') out += '-';
      if (c == '-' || c == '_') out += c;
      continue;
    }
    bool symbol = (cp <= 0xBF && cp != 0xAA && cp != 0xB5 && cp != 0xBA) || cp == 0xD7 || cp == 0xF7 ||
                  (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x3000 && cp <= 0x303F);
    if (!symbol) out.append(heading, start, i - start);
  }
  return out;
}

// Every anchor of the page: each heading's slug, a repeated one with -1,
// -2, ... after it.
std::set<std::string> anchors(const std::string& text) {
  std::set<std::string> found;
  std::map<std::string, int> seen;
  for (const std::string& line : lines_outside_fences(text)) {
    size_t level = line.find_first_not_of('#');
    if (level == 0 || level > 6 || level == std::string::npos || line[level] != ' ') continue;
    std::string heading = line.substr(level + 1);
    while (!heading.empty() && (heading.back() == '#' || heading.back() == ' ')) heading.pop_back();
    std::string s = slug(heading);
    int n = seen[s]++;
    found.insert(n == 0 ? s : s + "-" + std::to_string(n));
  }
  return found;
}

// The targets of the page's inline links and images, but those to the web.
std::vector<Link> links(const std::string& text) {
  std::vector<Link> found;
  std::vector<std::string> lines = prose_lines(text);
  for (size_t n = 0; n < lines.size(); n++) {
    const std::string& line = lines[n];
    for (size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
      size_t end = line.find(')', at + 2);
      if (end == std::string::npos) continue;
      std::string target = line.substr(at + 2, end - at - 2);
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0)
        continue;
      found.push_back({target, (int)n + 1});
    }
  }
  return found;
}

std::vector<fs::path> pages() {
  const fs::path root = SOURCE_DIR;
  std::vector<fs::path> found = {root / "README.md"};
  for (const auto& entry : fs::directory_iterator(root / "docs"))
    if (entry.path().extension() == ".md") found.push_back(entry.path());
  return found;
}

// What is wrong with the link, or an empty text when it leads somewhere.
std::string fault(const fs::path& page, const std::string& target) {
  if (target.empty()) return "an empty target";
  size_t hash = target.find('#');
  std::string file = target.substr(0, hash);
  fs::path path = file.empty() ? page : page.parent_path() / file;
  if (!fs::exists(path)) return path.string() + " does not exist";
  if (hash == std::string::npos) return "";
  if (path.extension() != ".md") return "an anchor into a file that is no page";
  std::string anchor = target.substr(hash + 1);
  if (anchors(read_file(path)).count(anchor) == 0) return "no heading of " + path.string() + " has the anchor #" + anchor;
  return "";
}

TEST(DocLinks, AnchorsAreMadeAsGitHubMakesThem) {
  const struct {
    const char* heading;
    const char* anchor;
  } cases[] = {
      {"On today's server (rcssserver 19)", "on-todays-server-rcssserver-19"},
      {"Trying it: the example player and the stand-in", "trying-it-the-example-player-and-the-stand-in"},
      {"A game to its report, and a batch", "a-game-to-its-report-and-a-batch"},
      {"The formats, for a player written without the interface",
       "the-formats-for-a-player-written-without-the-interface"},
      {"COACH ERROR lines", "coach-error-lines"},
      {"`log_fn` and -jobs_2", "log_fn-and--jobs_2"},
      {"Ranks 1\xE2\x80\x93" "3 \xC3\x97 2 at 2.4 \xC2\xB5s", "ranks-13--2-at-24-\xC2\xB5s"},
  };
  for (const auto& c : cases) EXPECT_EQ(slug(c.heading), c.anchor) << c.heading;
  EXPECT_EQ(anchors("# Speed\n## Speed\n```\n# not a heading\n```\n## Speed\n### `log_fn`\n"),
            (std::set<std::string>{"speed", "speed-1", "speed-2", "log_fn"}));
}

TEST(DocLinks, FindsTheFaultsOfBrokenLinks) {
  const fs::path readme = fs::path(SOURCE_DIR) / "README.md";
  EXPECT_EQ(fault(readme, "docs/running.md"), "");
  EXPECT_EQ(fault(readme, "docs/running.md#exit-status"), "");
  EXPECT_NE(fault(readme, "docs/no-such-page.md"), "");
  EXPECT_NE(fault(readme, "docs/running.md#no-such-heading"), "");
  EXPECT_NE(fault(readme, "#no-such-heading"), "");
  const std::vector<Link> found =
      links("[a](docs/a.md) `[b](in-code.md)` ![c](c.png) [d](https://example.org)\n```\n[e](fenced.md)\n```\n"
            "`a span over\ntwo lines [f](in-code.md)` [g](g.md)\n");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].target, "docs/a.md");
  EXPECT_EQ(found[1].target, "c.png");
  EXPECT_EQ(found[2].target, "g.md");
}

TEST(DocLinks, EveryLinkBetweenThePagesLeadsSomewhere) {
  int checked = 0;
  for (const fs::path& page : pages()) {
    for (const Link& link : links(read_file(page))) {
      EXPECT_EQ(fault(page, link.target), "") << page.string() << ":" << link.line << ": (" << link.target << ")";
      checked++;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST(DocLinks, EveryPageOfDocsIsLinkedFromTheReadme) {
  const fs::path root = SOURCE_DIR;
  std::set<std::string> linked;
  for (const Link& link : links(read_file(root / "README.md")))
    linked.insert(link.target.substr(0, link.target.find('#')));
  for (const fs::path& page : pages()) {
    if (page.filename() == "README.md") continue;
    EXPECT_EQ(linked.count("docs/" + page.filename().string()), 1u) << page.string() << " is not linked from README.md";
  }
}

}  // namespace
