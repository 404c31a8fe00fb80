// Whole games from disk to their reports, as a person runs the coach
// program: one game of 6000 cycles of version 6 (the program run as a
// process, from the start of the process to its end: replay, analysis,
// JSON file and page), and a batch of 100 such games run through the batch
// command with -jobs 1 and 2.
//
// The games are made once, at the first benchmark that needs them, by the
// stand-in server (tools/standin.cpp) in a fresh folder under $TMPDIR (or
// /tmp): three matches of seeds 1 to 3 played at one cycle a millisecond
// ("--cycles 6000 --step 1 --log-version 6"), each about 17 MB; the batch's
// 100 logs are hard links to them, named game-000.rcg to game-099.rcg. The
// folder is removed at the end. The coach and the stand-in are the ones
// built beside this benchmark program.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kSeeds = 3;
const int kBatchGames = 100;

// The folder of this benchmark program, where the coach and the stand-in
// are built.
std::string BuildFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  char* slash = strrchr(path, '/');
  if (slash != nullptr) *slash = '\0';
  return path;
}

// Starts the program with its standard output into out_fd (or /dev/null
// when -1) and its standard error to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, int out_fd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null = open("/dev/null", O_RDWR);
  dup2(out_fd >= 0 ? out_fd : null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The "port N" line of a stand-in.
int ReadPort(int fd) {
  char line[64];
  size_t used = 0;
  while (used + 1 < sizeof line) {
    ssize_t n = read(fd, line + used, 1);
    if (n <= 0 || line[used] == '\n') break;
    used++;
  }
  line[used] = '\0';
  int port = -1;
  return sscanf(line, "port %d", &port) == 1 ? port : -1;
}

struct Games {
  std::string folder;   // the temporary folder
  std::string game;     // one game of 6000 cycles
  std::string batch;    // the folder of the batch's 100 logs
  std::string reports;  // where the reports go
  std::string coach;
  bool ready = false;

  ~Games() {
    if (folder.empty()) return;
    nftw(folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
};

// Plays the stand-in's matches, all at once, each against a socket that
// only sends the coach's init request.
bool MakeGames(Games* g) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/coach-bench-batch-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return false;
  g->folder = name.data();
  std::string build = BuildFolder();
  g->coach = build + "/coach";
  g->batch = g->folder + "/batch";
  g->reports = g->folder + "/reports";
  if (mkdir(g->batch.c_str(), 0755) != 0) return false;

  int sock = socket(AF_INET, SOCK_DGRAM, 0);
  if (sock < 0) return false;
  std::vector<pid_t> servers;
  std::vector<std::string> logs;
  bool ok = true;
  for (int seed = 1; seed <= kSeeds; seed++) {
    logs.push_back(g->folder + "/seed" + std::to_string(seed) + ".rcg");
    int out[2];
    if (pipe(out) != 0) return false;
    pid_t pid = Spawn({build + "/standin", "--port", "0", "--cycles", "6000", "--step", "1", "--pre-kickoff", "0",
                       "--end-sights", "1", "--seed", std::to_string(seed), "--log-version", "6", "--log",
                       logs.back()},
                      out[1]);
    close(out[1]);
    int port = ReadPort(out[0]);
    close(out[0]);
    servers.push_back(pid);
    if (port <= 0) {
      ok = false;
      continue;
    }
    static const char kInit[] = "(init Vantorella (version 19))";
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons((uint16_t)port);
    sendto(sock, kInit, sizeof kInit, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  for (pid_t pid : servers) ok = WaitFor(pid) == 0 && ok;
  close(sock);
  for (int i = 0; ok && i < kBatchGames; i++) {
    char link_name[64];
    snprintf(link_name, sizeof link_name, "/game-%03d.rcg", i);
    ok = link(logs[i % kSeeds].c_str(), (g->batch + link_name).c_str()) == 0;
  }
  g->game = logs[0];
  return ok;
}

Games* SharedGames(benchmark::State& state) {
  static Games games;
  static bool tried = false;
  if (!tried) {
    tried = true;
    games.ready = MakeGames(&games);
  }
  if (!games.ready) state.SkipWithError("the stand-in's games could not be made");
  return games.ready ? &games : nullptr;
}

// One game of 6000 cycles, version 6, from disk to its JSON file and page:
// the coach program run once per iteration.
void BM_GameToReport(benchmark::State& state) {
  Games* g = SharedGames(state);
  if (g == nullptr) return;
  for (auto _ : state) {
    int status = WaitFor(Spawn({g->coach, "-analyze_log", "on", "-log_fn", g->game, "-output_directory", g->reports}, -1));
    if (status != 0) {
      state.SkipWithError("the coach failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameToReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch command on 100 games of 6000 cycles with -jobs N: games per
// second as items per second.
void BM_BatchOfHundredGames(benchmark::State& state) {
  Games* g = SharedGames(state);
  if (g == nullptr) return;
  std::string jobs = std::to_string(state.range(0));
  for (auto _ : state) {
    int status = WaitFor(Spawn({g->coach, "-analyze_log", "on", "-log_fn", g->batch, "-output_directory", g->reports,
                                "-jobs", jobs},
                               -1));
    if (status != 0) {
      state.SkipWithError("the batch failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatchGames);
}
BENCHMARK(BM_BatchOfHundredGames)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
