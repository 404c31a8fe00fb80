// example_player: a player of a team coached by the Vantorella coach, as
// an example for team developers of codec/teamside.h. It connects to a
// soccer server (today's, protocol 19, or the stand-in's player port) as
// one player, says its status to the coach every few steps and prints
// what the coach tells it. It never moves: it needs no actions to be
// useful, and the server keeps a player that sends nothing (a player
// leaves only with (bye) or when its socket fails).
//
// The protocol as the example follows it:
//   -> (init TEAM (version 19))   [ (goalie) before the last parenthesis ]
//   <- (init SIDE NUMBER PLAYMODE) from a fresh port of the server, where
//      everything after the init goes. The server numbers a team's
//      players in the order they connect: to be player N, start as the
//      N-th player of the team. ((reconnect TEAM N) takes the place of a
//      player who was connected before and carries no protocol version,
//      so the example does not use it.)
//   -> (clang (ver 7 16))         the coach language versions it
//      understands (unless --no-clang); without them the server passes
//      every freeform say of the coach as (unsupported_clang).
//   <- (server_param ...(stamina_max 8000)...(recover_dec_thr 0.3)...):
//      stamina_max and the recovery rule (example_player/recovery.h).
//   <- (sense_body T ... (stamina S E C) ...) once a step: the stamina.
//   -> (say "PAYLOAD") every --every steps: the status report
//      (StatusSayCommand). The online coach hears every player's say,
//      wherever he stands (src/audio.cpp, AudioSenderOnlineCoach); other
//      players only within audio_cut_dist.
//   <- (hear T online_coach_left|right ...): the coach's says, read with
//      ReadCoachMessage.
//
// Standard output, one line each (positions in metres, in the team's
// frame: the own goal at negative x):
//   init SIDE NUMBER PLAYMODE          connected
//   status CYCLE PAYLOAD STAMINA RECOVERY  a status report said, with the
//                                      stamina and the estimated recovery
//   type CYCLE NUMBER TYPE             the server changed the type of a
//                                      player of the team
//   ws / cp / ot / ct / unsupported / refused   what the coach said (see
//                                      example_player/heard.h)
//   end CYCLE silence|cycles           the end
// Exit status: 0 at the end, 1 when the server refused the init, 2 for a
// bad command line or a network failure, 3 when the server never answered
// the init (one line on standard error says so, nothing on standard output).

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codec/teamside.h"
#include "example_player/heard.h"
#include "example_player/recovery.h"
#include "example_player/server_text.h"

namespace {

struct Options {
  const char* host = "127.0.0.1";
  int port = 6000;
  const char* team = "Vantorella";
  bool goalie = false;
  int every = 10;
  int silence_ms = 5000;
  int cycles = 0;
  bool clang = true;
};

void Usage(FILE* out) {
  fprintf(out,
          "usage: example_player [options]\n"
          "A player that tells the Vantorella coach its stamina and recovery and prints\n"
          "what the coach tells it.\n"
          "  --host HOST        the server's host (default 127.0.0.1)\n"
          "  --port N           the server's player port (default 6000)\n"
          "  --team NAME        the team's name (default Vantorella)\n"
          "  --goalie           connect as the goalkeeper\n"
          "  --every K          say the status every K steps (1..1000, default 10)\n"
          "  --silence-ms MS    end when the server is silent this long (default 5000)\n"
          "  --cycles N         end at the first sense_body of cycle N or later\n"
          "                     (default 0: only at the silence)\n"
          "  --no-clang         declare no coach language versions: the server then\n"
          "                     passes the coach's says as (unsupported_clang)\n"
          "  --help, -help      this text\n"
          "Output, one line each (metres, in the team's frame):\n"
          "  init SIDE NUMBER PLAYMODE\n"
          "  status CYCLE PAYLOAD STAMINA RECOVERY\n"
          "  type CYCLE NUMBER TYPE\n"
          "  ws CYCLE own N X Y ... opp N X Y ...\n"
          "  cp CYCLE NUMBER TYPE\n"
          "  ot CYCLE NUMBER TYPE ...   (the opponents' types the coach found)\n"
          "  of CYCLE LINES N:LINE ...  (the opponents' formation the coach found)\n"
          "  ct CYCLE N\n"
          "  unsupported CYCLE\n"
          "  refused CYCLE TEXT\n"
          "  end CYCLE silence|cycles\n");
}

bool WholeOption(const char* text, long lo, long hi, int* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = (int)v;
  return true;
}

bool TeamName(const char* text) {
  size_t n = strlen(text);
  for (size_t i = 0; i < n; i++)
    if (!isalnum((unsigned char)text[i]) && text[i] != '_' && text[i] != '-') return false;
  return n >= 1 && n <= 16;
}

// 0 to go on, 1 for the help, 2 for a bad command line.
int ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true, takes_value = true;
    if (strcmp(a, "--help") == 0 || strcmp(a, "-help") == 0) return 1;
    if (strcmp(a, "--host") == 0) {
      ok = value != nullptr;
      o->host = value;
    } else if (strcmp(a, "--port") == 0) {
      ok = WholeOption(value, 1, 65535, &o->port);
    } else if (strcmp(a, "--team") == 0) {
      ok = value != nullptr && TeamName(value);
      o->team = value;
    } else if (strcmp(a, "--every") == 0) {
      ok = WholeOption(value, 1, 1000, &o->every);
    } else if (strcmp(a, "--silence-ms") == 0) {
      ok = WholeOption(value, 100, 600000, &o->silence_ms);
    } else if (strcmp(a, "--cycles") == 0) {
      ok = WholeOption(value, 0, 1000000, &o->cycles);
    } else {
      takes_value = false;
      if (strcmp(a, "--goalie") == 0)
        o->goalie = true;
      else if (strcmp(a, "--no-clang") == 0)
        o->clang = false;
      else
        ok = false;
    }
    if (!ok) {
      fprintf(stderr, "example_player: bad option or value: %s%s%s\n", a, value && takes_value ? " " : "",
              value && takes_value ? value : "");
      return 2;
    }
    if (takes_value) i++;
  }
  return 0;
}

long long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

bool Resolve(const char* host, int port, sockaddr_in* out) {
  memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_port = htons((unsigned short)port);
  if (inet_pton(AF_INET, host, &out->sin_addr) == 1) return true;
  addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  out->sin_addr = ((const sockaddr_in*)found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// The server reads a command up to its zero byte.
void Send(int fd, const sockaddr_in& to, const char* text) {
  sendto(fd, text, strlen(text) + 1, 0, (const sockaddr*)&to, sizeof to);
}

// The player's state between messages.
struct Player {
  Options opt;
  int fd;
  sockaddr_in server;  // the fresh port that answered the init
  bool connected;
  char side;
  int number;
  example::RecoveryEstimate recovery;
  int half_cycles;       // of a normal half
  int normal_halfs;
  int steps;             // sense_bodies so far
  int time;              // of the latest sense_body
  bool ended;
};

void TakeServerParam(Player* p, const char* text, size_t length) {
  double v;
  example::RecoveryEstimate& r = p->recovery;
  if (example::NamedNumber(text, length, "stamina_max", &v) && v > 0) r.stamina_max = v;
  if (example::NamedNumber(text, length, "recover_dec_thr", &v)) r.dec_thr = v;
  if (example::NamedNumber(text, length, "recover_dec", &v)) r.dec = v;
  if (example::NamedNumber(text, length, "recover_min", &v)) r.min = v;
  double half_time = 0, step_ms = 0, halfs = 0;
  // half_time is in seconds in the named form of protocol 8 and later.
  if (example::NamedNumber(text, length, "half_time", &half_time) &&
      example::NamedNumber(text, length, "simulator_step", &step_ms) && step_ms >= 1 && step_ms <= 1e6 &&
      half_time > 0 && half_time < 1e6)
    p->half_cycles = (int)(half_time * 1000 / step_ms + 0.5);
  if (example::NamedNumber(text, length, "nr_normal_halfs", &halfs) && halfs >= 0 && halfs < 100)
    p->normal_halfs = (int)halfs;
}

void TakeSenseBody(Player* p, int time, double stamina) {
  p->time = time;
  p->recovery.Step(stamina);
  if (p->steps++ % p->opt.every == 0) {
    char command[16];
    if (StatusSayCommand(stamina, p->recovery.recovery, p->recovery.stamina_max, command, sizeof command) > 0) {
      Send(p->fd, p->server, command);
      // The payload is between the command's quotes: (say "PAYLOAD").
      const char* payload = command + 6;
      int length = (int)(strlen(payload) - 2);
      printf("status %d %.*s %.0f %.4f\n", time, length, payload, stamina, p->recovery.recovery);
    }
  }
  if (p->opt.cycles > 0 && time >= p->opt.cycles) {
    printf("end %d cycles\n", time);
    p->ended = true;
  }
}

void TakeHeard(Player* p, const char* text, size_t length) {
  CoachMessage m;
  CoachSaid said = ReadCoachMessage(text, length, p->side, &m);
  if (said != CS_None) {
    char line[WORLD_STATE_PLAYERS * 24 + 300];
    printf("%s\n", example::HeardLine(said, m, text, length, line, sizeof line));
    return;
  }
  // The kick-off that begins a normal half restores every player.
  int time;
  char word[32];
  if (example::ReadReferee(text, length, &time, word, sizeof word) && strncmp(word, "kick_off_", 9) == 0 &&
      p->half_cycles > 0 && time % p->half_cycles == 0 && time < p->half_cycles * p->normal_halfs)
    p->recovery.RecoverAll();
}

// One message from the server after the init.
void Take(Player* p, const char* text, size_t length) {
  int time = 0, number = 0, type = 0;
  double stamina = 0;
  if (example::HasHead(text, length, "(sense_body ")) {
    if (example::ReadSenseBody(text, length, &time, &stamina)) TakeSenseBody(p, time, stamina);
  } else if (example::HasHead(text, length, "(hear ")) {
    TakeHeard(p, text, length);
  } else if (example::HasHead(text, length, "(server_param ")) {
    TakeServerParam(p, text, length);
  } else if (example::ReadChangeOfType(text, length, &number, &type) && type >= 0) {
    printf("type %d %d %d\n", p->time, number, type);
    // A change of type restores the player.
    if (number == p->number) p->recovery.RecoverAll();
  }
}

bool SamePeer(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace

int main(int argc, char** argv) {
  static Player p;  // no heap: everything lives here and in fixed buffers
  int r = ParseOptions(argc, argv, &p.opt);
  if (r != 0) {
    Usage(r == 1 ? stdout : stderr);
    return r == 1 ? 0 : 2;
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  sockaddr_in init_address;
  if (!Resolve(p.opt.host, p.opt.port, &init_address)) {
    fprintf(stderr, "example_player: unknown host %s\n", p.opt.host);
    return 2;
  }
  p.fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (p.fd < 0) {
    fprintf(stderr, "example_player: no socket: %s\n", strerror(errno));
    return 2;
  }
  p.half_cycles = 3000;
  p.normal_halfs = 2;
  char init[64];
  snprintf(init, sizeof init, "(init %s (version 19)%s)", p.opt.team, p.opt.goalie ? " (goalie)" : "");

  static char buf[8193];  // the server's largest datagram and a zero byte
  long long heard = NowMs(), init_sent = 0;
  while (!p.ended) {
    long long now = NowMs();
    if (now - heard >= p.opt.silence_ms) {
      // A player that never heard the server played no match.
      if (!p.connected) {
        fprintf(stderr, "example_player: no answer from %s port %d within %d ms: is the server running there?\n",
                p.opt.host, p.opt.port, p.opt.silence_ms);
        return 3;
      }
      printf("end %d silence\n", p.time);
      break;
    }
    // The init request again every second until the server answers.
    if (!p.connected && now - init_sent >= 1000) {
      Send(p.fd, init_address, init);
      init_sent = now;
    }
    long long wait = p.opt.silence_ms - (now - heard);
    if (!p.connected && wait > 1000 - (now - init_sent)) wait = 1000 - (now - init_sent);
    pollfd pfd = {p.fd, POLLIN, 0};
    int ready = poll(&pfd, 1, (int)(wait > 0 ? wait : 0));
    if (ready < 0 && errno != EINTR) {
      fprintf(stderr, "example_player: poll: %s\n", strerror(errno));
      return 2;
    }
    if (ready <= 0) continue;
    sockaddr_in from;
    socklen_t from_size = sizeof from;
    ssize_t n = recvfrom(p.fd, buf, sizeof buf - 1, 0, (sockaddr*)&from, &from_size);
    if (n < 0) continue;
    buf[n] = '\0';
    size_t length = strnlen(buf, (size_t)n);  // up to the server's zero byte
    if (!p.connected) {
      if (from.sin_addr.s_addr != init_address.sin_addr.s_addr) continue;
      heard = NowMs();
      char mode[40];
      if (example::ReadInit(buf, length, &p.side, &p.number, mode, sizeof mode)) {
        p.connected = true;
        p.server = from;
        printf("init %c %d %s\n", p.side, p.number, mode);
        if (p.opt.clang) Send(p.fd, p.server, "(clang (ver 7 16))");
      } else if (example::HasHead(buf, length, "(error ")) {
        fprintf(stderr, "example_player: the server refused: %.*s\n", (int)(length < 200 ? length : 200), buf);
        return 1;
      }
      continue;
    }
    if (!SamePeer(from, p.server)) continue;
    heard = NowMs();
    Take(&p, buf, length);
  }
  return 0;
}
