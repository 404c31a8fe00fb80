// The server session: the init exchange, then all work in two signal
// handlers until the server falls silent.
#include "session/session.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

#include "report/report.h"
#include "session/Memory.h"
#include "parse/parse.h"
#include "session/netif.h"

int alrsigs_since_iosig = 0;
int max_alrs_since_io = 0;
sigset_t sigiomask;
sigset_t sigalrmask;

#define INIT_WAIT_ATTEMPTS 41
#define INIT_WAIT_SLEEP_US 100000
#define DEFAULT_ALARM_INTERVAL 500

int send_initialize_message() {
  snprintf(sendbuf, sizeof(sendbuf), "(init %s (version %.2f))", Mem->team_name, Mem->version);
  fprintf(stderr, "COACH: (init %s (version %.2f))\n", Mem->team_name, Mem->version);
  return send_message(sendbuf, &sock);
}

// Where the request went when the answer is not an online coach's.
#define PLAYER_PORT_HINT                                                                                         \
  "this is the server's port for players (server::port, 6000 by default); the online coach's port is "          \
  "server::olcoach_port, 6002 by default"
#define TRAINER_PORT_HINT                                                                                        \
  "this is the server's port for the trainer (server::coach_port, 6001 by default); the online coach's port is " \
  "server::olcoach_port, 6002 by default"

// What today's server means by its refusals of the init request.
static const char* init_refusal_hint(const char* reply) {
  static const struct {
    const char* error;
    const char* hint;
  } kHints[] = {
      {"illegal_client_version", "today's server wants -version 7 or later"},
      {"no_such_team", "start the coach after the team's first player"},
      {"already_have_coach", "another coach of this team is connected to this server"},
      {"connection_failed",
       "a coach of this team was connected in this game and has left: today's server takes no second online coach "
       "for a team in the same game; the rest of this game is played without a coach, and a new game of the "
       "server (restart it) takes one again"},
      {"connected_offline_coach_without_coach_mode", TRAINER_PORT_HINT},
      {"already_have_offline_coach", TRAINER_PORT_HINT},
      {"no_more_team", PLAYER_PORT_HINT},
      {"no_more_player_or_goalie", PLAYER_PORT_HINT},
  };
  for (const auto& h : kHints)
    if (strstr(reply, h.error) != nullptr) return h.hint;
  return nullptr;
}

// A number of one or two digits, then a blank.
static bool uniform_number_at(const char* p) {
  return isdigit((unsigned char)p[0]) && (p[1] == ' ' || (isdigit((unsigned char)p[1]) && p[2] == ' '));
}

InitAnswer ClassifyInitAnswer(const char* reply, float version) {
  // A player's port answers a player's reconnect: (reconnect SIDE PLAYMODE).
  if (strncmp(reply, "(reconnect ", 11) == 0) return IA_Player;
  if (strncmp(reply, "(ini", 4) != 0) return IA_Refusal;
  if (strncmp(reply, "(init ", 6) == 0) {
    const char* rest = reply + 6;
    // A player's: (init SIDE NUMBER PLAYMODE).
    if ((rest[0] == 'l' || rest[0] == 'r') && rest[1] == ' ' && uniform_number_at(rest + 2)) return IA_Player;
    // From protocol 6 on an online coach is told its side, (init l ok);
    // the trainer's init takes no version from this request: (init ok).
    if (strcmp(rest, "ok)") == 0 && version >= 6.0f) return IA_Trainer;
  }
  return IA_Coach;
}

int parse_initialize_message(const char* reply) {
  InitAnswer answer = ClassifyInitAnswer(reply, Mem->version);
  if (answer == IA_Coach) return 1;
  const char* hint = answer == IA_Player ? "the coach joined the game as a player and leaves it; " PLAYER_PORT_HINT
                     : answer == IA_Trainer
                         ? "the coach joined the game as the trainer and leaves it; " TRAINER_PORT_HINT
                         : init_refusal_hint(reply);
  if (hint != nullptr) {
    char line[400];
    snprintf(line, sizeof line, "Didn't get an init message: '%.100s' (%s)", reply, hint);
    my_error(line);
  } else {
    my_error("Didn't get an init message: '%s'", reply);
  }
  Mem->shutdown = TRUE;
  return 0;
}

// Waits for the reply to the init request. The first datagram that arrives
// is the reply; everything after it stays queued for the SIGIO handler.
// FALSE when none came, or a stop signal ended the wait.
static bool wait_for_init_reply() {
  for (int attempt = 0; attempt < INIT_WAIT_ATTEMPTS && !Mem->shutdown; attempt++) {
    if (receive_message(recvbuf, &sock) == 1) return true;
    if (attempt > 0) usleep(INIT_WAIT_SLEEP_US);
  }
  return false;
}

// The one line of a server that never answered: where the request went
// and what to check.
static void report_no_answer() {
  char line[300];
  snprintf(line, sizeof line,
           "No answer from %.60s port %d within %d s: check that the server runs there and that %d is its online "
           "coach port (server::olcoach_port, 6002 by default)",
           Mem->host, Mem->olcoach_port, INIT_WAIT_ATTEMPTS * INIT_WAIT_SLEEP_US / 1000000, Mem->olcoach_port);
  my_error(line);
}

static const char* signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

static void stop_handler(int signal) {
  // A second signal while the first one's stop is under way ends the
  // program at once; _exit is safe in a handler.
  if (Mem->stop_signal != 0) _exit(ES_Signal + signal);
  Mem->stop_signal = signal;
  Mem->shutdown = TRUE;
}

static sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void InstallStopHandlers() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = stop_handler;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void check_alarm_interval() {
  if (Mem->alarm_interval <= 0) {
    my_error("alarm_interval must be positive, using %d", DEFAULT_ALARM_INTERVAL);
    Mem->alarm_interval = DEFAULT_ALARM_INTERVAL;
  }
}

int compute_max_alrs_since_io() {
  float ticks = (float)Mem->max_cycles_since_io * (float)Mem->send_vi_step / (float)Mem->alarm_interval;
  double limit = (double)ticks + 2.0;
  if (limit >= (double)INT_MAX) return INT_MAX;
  if (limit <= (double)INT_MIN) return INT_MIN;
  return (int)limit;
}

int ConnectToServerLoop() {
  // Read once, before anything is sent; a bad file leaves the coach without a logo.
  LoadTeamGraphic(Mem);
  sock = init_connection(Mem->host, Mem->olcoach_port);
  if (sock.socket_fd == -1) {
    in_addr address;
    if (!resolve_host(Mem->host, &address)) {
      fprintf(stderr, "Can't open connection for trainer: unknown host %s\n", Mem->host);
    } else {
      fprintf(stderr, "Can't open connection for trainer\n");
    }
    return ES_NoLink;
  }
  if (send_initialize_message() != 0) {
    fprintf(stderr, "Can't send the init request to %s port %d\n", Mem->host, Mem->olcoach_port);
    close_connection(&sock);
    return ES_NoLink;
  }
  bool answered = wait_for_init_reply();
  if (!answered) {
    close_connection(&sock);
    if (Mem->stop_signal != 0) {
      fprintf(stderr, "Stopped by %s before the server answered\n", signal_name(Mem->stop_signal));
      return ES_Signal + Mem->stop_signal;
    }
    report_no_answer();
    return ES_NoAnswer;
  }
  if (!parse_initialize_message(recvbuf)) {
    // The server took the coach for a player or the trainer: it leaves
    // that place for the one who should have it.
    if (ClassifyInitAnswer(recvbuf, Mem->version) != IA_Refusal) send_message("(bye)", &sock);
    close_connection(&sock);
    return ES_Refused;
  }
  if (!Mem->Initialize()) {
    my_error("Memory failed to initialize");
    return ES_Setup;
  }
  printf("Vantorella -> Starting Coach\n");
  fflush(stdout);

  check_alarm_interval();
  max_alrs_since_io = compute_max_alrs_since_io();
  // The stop signals wait while the loop checks its flag, and come only
  // inside sigsuspend: none is missed between the check and the wait.
  sigset_t stops = stop_signals();
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  sigset_t mask = init_handler();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&mask, signal);
  Eye(Mem, TRUE);
  while (!Mem->shutdown) wait_for_signals(&mask);
  // The session's timer ends with it: its ticks would cut the stop's
  // writes short.
  struct itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);

  int stopped_by = Mem->stop_signal;
  // The server must know that its coach has left; it then takes no other
  // online coach for this team in this game.
  if (stopped_by != 0) Bye(Mem);
  FlushRepeats(&Mem->repeats);
  if (sock.socket_fd != -1) close_connection(&sock);
  if (stopped_by != 0)
    printf("Vantorella -> Stopped by %s: (bye) sent; the server takes no other online coach for this team in this "
           "game\n",
           signal_name(stopped_by));
  printf("Vantorella -> Killing Coach\n");
  fflush(stdout);
  ReportSource source = {"", "live session"};
  // A game stopped before its end must not pass for a whole one.
  if (stopped_by != 0 && Mem->analysis.mode_count[PM_Time_Over] == 0) source.stopped_at = Mem->analysis.last_time;
  if (Mem->output_directory_given) {
    if (!WriteGameReport(*Mem, source, Mem->output_directory, stdout)) return ES_Setup;
  } else if (Mem->analysis.frames > 0) {
    WriteGameSummary(*Mem, source, stdout);
  }
  return stopped_by != 0 ? ES_Signal + stopped_by : ES_Ok;
}

// No flags: in particular no automatic restart of interrupted calls.
static void install_handler(int signal, void (*handler)(int), const sigset_t& blocked) {
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_handler = handler;
  action.sa_mask = blocked;
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

sigset_t init_handler() {
  sigemptyset(&sigiomask);
  sigaddset(&sigiomask, SIGIO);
  sigemptyset(&sigalrmask);
  sigaddset(&sigalrmask, SIGALRM);

  install_handler(SIGALRM, sigalrm_handler, sigiomask);
  install_handler(SIGIO, sigio_handler, sigalrmask);

  struct itimerval timer;
  timer.it_interval.tv_sec = Mem->alarm_interval / 1000;
  timer.it_interval.tv_usec = (Mem->alarm_interval % 1000) * 1000;
  timer.it_value = timer.it_interval;
  setitimer(ITIMER_REAL, &timer, nullptr);

  sigprocmask(SIG_UNBLOCK, &sigiomask, nullptr);
  sigprocmask(SIG_UNBLOCK, &sigalrmask, nullptr);

  sigset_t current;
  sigprocmask(SIG_BLOCK, nullptr, &current);
  return current;
}

int wait_for_signals(sigset_t* mask) {
  sigsuspend(mask);
  return 1;
}

SenseType handle_datagram(char* buffer) {
  size_t length = strnlen(buffer, MAX_RECEIVE);
  buffer[length] = '\n';
  buffer[length + 1] = '\0';

  SenseType kind = Parse(buffer, Mem);
  if ((int)kind > (int)ST_Last) {
    my_error("Illegal value of SenseType: %d", (int)kind);
    return kind;
  }
  switch (kind) {
    case ST_None:
      my_error("Could not incorporate sense");
      break;
    case ST_Sight:
      Mem->SetplaySightHandler();
      break;
    case ST_PlayerSound:
      Mem->SetplayPlayerSoundHandler();
      break;
    case ST_ServerParam:
      // The server's period of sights sets how long a silence may last.
      max_alrs_since_io = compute_max_alrs_since_io();
      break;
    case ST_Think:
      // Everything of the cycle has come: the decision, then (done).
      Mem->ThinkHandler();
      Done(Mem);
      break;
    default:
      break;
  }
  return kind;
}

void sigio_handler(int) {
  sigprocmask(SIG_BLOCK, &sigalrmask, nullptr);
  // Only datagrams from the server show that the session is alive.
  bool from_server = false;
  while (receive_message(recvbuf, &sock) == 1) {
    from_server = true;
    handle_datagram(recvbuf);
  }
  sigprocmask(SIG_UNBLOCK, &sigalrmask, nullptr);
  if (from_server) alrsigs_since_iosig = 0;
}

void sigalrm_handler(int) {
  alrsigs_since_iosig++;
  if (alrsigs_since_iosig > max_alrs_since_io) Mem->shutdown = TRUE;
}
