// The server session: the init exchange, then all work in two signal
// handlers until the server falls silent.
#include "session/session.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>
#include <unistd.h>

#include "options/Memory.h"
#include "parse/parse.h"
#include "session/commands.h"
#include "session/netif.h"

int alrsigs_since_iosig = 0;
int max_alrs_since_io = 0;
sigset_t sigiomask;
sigset_t sigalrmask;

#define INIT_WAIT_ATTEMPTS 41
#define INIT_WAIT_SLEEP_US 100000
#define DEFAULT_ALARM_INTERVAL 500

void send_initialize_message() {
  snprintf(sendbuf, sizeof(sendbuf), "(init %s (version %.2f))", Mem->team_name, Mem->version);
  fprintf(stderr, "COACH: (init %s (version %.2f))\n", Mem->team_name, Mem->version);
  if (send_message(sendbuf, &sock) == -1) abort();
}

int parse_initialize_message(const char* reply) {
  if (strncmp(reply, "(ini", 4) == 0) return 1;
  my_error("Didn't get an init message: '%s'", reply);
  Mem->shutdown = TRUE;
  return 0;
}

// Waits for the reply to the init request. The first datagram that arrives
// is the reply; everything after it stays queued for the SIGIO handler.
static void wait_for_init_reply() {
  for (int attempt = 0; attempt < INIT_WAIT_ATTEMPTS; attempt++) {
    if (receive_message(recvbuf, &sock) == 1) return;
    if (attempt > 0) usleep(INIT_WAIT_SLEEP_US);
  }
  my_error("wait_message failed");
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

void ConnectToServerLoop() {
  sock = init_connection(Mem->host, Mem->olcoach_port);
  if (sock.socket_fd == -1) {
    fprintf(stderr, "Can't open connection for trainer\n");
    abort();
  }
  send_initialize_message();
  wait_for_init_reply();
  if (!parse_initialize_message(recvbuf)) {
    my_error("Could not parse initialize message");
    return;
  }
  if (!Mem->Initialize()) {
    my_error("Memory failed to initialize");
    return;
  }
  printf("Vantorella -> Starting Coach\n");
  fflush(stdout);

  check_alarm_interval();
  max_alrs_since_io = compute_max_alrs_since_io();
  sigset_t mask = init_handler();
  Eye(TRUE);
  while (!Mem->shutdown) wait_for_signals(&mask);

  if (sock.socket_fd != -1) close_connection(&sock);
  printf("Vantorella -> Killing Coach\n");
  fflush(stdout);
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

void sigio_handler(int) {
  sigprocmask(SIG_BLOCK, &sigalrmask, nullptr);
  while (receive_message(recvbuf, &sock) == 1) {
    // receive_message leaves room for the newline and the terminating zero.
    size_t length = strnlen(recvbuf, BUFSIZE - 2);
    recvbuf[length] = '\n';
    recvbuf[length + 1] = '\0';

    SenseType kind = Parse(recvbuf, Mem);
    if ((int)kind > (int)ST_Ok) {
      my_error("Illegal value of SenseType: %d", (int)kind);
      continue;
    }
    switch (kind) {
      case ST_None:
        my_error("Could not incorporate sense");
        break;
      case ST_Sight:
        if (Mem->coach_setplays) Mem->SetplaySightHandler();
        break;
      case ST_PlayerSound:
        if (Mem->coach_setplays) Mem->SetplayPlayerSoundHandler();
        break;
      default:
        break;
    }
  }
  sigprocmask(SIG_UNBLOCK, &sigalrmask, nullptr);
  alrsigs_since_iosig = 0;
}

void sigalrm_handler(int) {
  alrsigs_since_iosig++;
  if (alrsigs_since_iosig > max_alrs_since_io) Mem->shutdown = TRUE;
}
