// standin: a stand-in for the RoboCup 2D soccer simulation server, as an
// online coach sees it, on 127.0.0.1 over UDP. It plays a scripted, seeded
// match of two teams of eleven and serves one online coach: the init
// exchange (the reply comes from a fresh port, as every later datagram),
// today's parameters and the 18 player types (standin/params.h), global
// sights every --step ms after (eye on), referee messages, the status
// reports of the coached players, and answers to the coach's commands like
// today's server, whose rules on player types it keeps (standin/roster.h):
// its own assignment of types at the first kick-off, pt_max and subs_max;
// and the tiles of the team's logo (standin/graphic.h), which it can write
// as the picture they make (--write-graphic).
// On request it runs in synch mode ((think) and (done)), lets the coach
// join a match under way, and tells today's referee words (fouls, cards, a
// back pass, a catch fault). It is an implementation of the protocol of
// its own; it shares no code with the coach. On request it also tests the
// coach with faults: garbage and oversized datagrams from the session's
// port, a flood or a stranger from another address, silence in the middle
// of the match. Coached players may also be real clients (--player-port,
// --player; standin/clients.h): their status reports reach the coach in
// place of the simulated ones, and they hear the coach's says.
//
// Command line: see usage() below (standin --help).
//
// The game log (--log FILE): the match as today's server writes a game log
// of the version asked for (--log-version 1 to 6 or json), plain or
// gzip-compressed (--log-gzip, --log-compression N); what it holds is told
// at the top of standin/gamelog.h, the formats in standin/gamelog_binary.h
// and standin/gamelog_text.h.
//
// Standard output: first the line "port N" (the online-coach port, also
// when the system chose it), then with --player-port the line
// "player_port N", flushed at once; at the end, with --summary, a summary
// for a person.
//
// Exit status: 0 when the match was played to its end; 1 when no coach
// connected within --init-timeout; 2 for a bad command line or a setup
// failure (socket, record or log file); 3 in synch mode when the coach
// missed 20 cycles in a row ("Waiting too long for clients! Exiting" on
// standard error, as today's server).
//
// The record (--record FILE): one line per event, fields separated by one
// blank, MS = milliseconds since the stand-in started, CYCLE = the match's
// cycle at that moment:
//   recv MS CYCLE MODE AT FROM LEN Z TEXT
//        a datagram received. MODE: the play mode then (play_on, ...;
//        "null" before the session began);
//        AT: "init" (the online-coach port) or "game" (the fresh port of
//        the session); FROM: the sender's port; LEN: the datagram's length
//        in bytes; Z: "z" when its last byte is a zero byte, "-" when not;
//        TEXT: the datagram without that last zero byte (at most 8192
//        bytes of it), the rest of the line, with every byte outside
//        0x20..0x7e and the backslash written as \xHH.
//   answer MS CYCLE TEXT        the answer sent to a command
//   notice MS CYCLE TEXT        a (change_player_type N T) or
//        (change_player_type N) notice sent (protocol 7 and later): the
//        server's assignment at the first kick-off, the types on the field
//        when a coach joins late, and a change of the coach's that was
//        taken; that notice goes out just before its answer, and its line
//        follows the answer's line
//   report MS CYCLE NUMBER WRITTEN_CYCLE RECOVERY_LEVEL STAMINA_LEVEL
//        a coached player's status report sent, written in WRITTEN_CYCLE
//        (earlier with --report-delay), with the levels that it tells
//        (recovery = 0.5 + RECOVERY_LEVEL / 22, stamina = STAMINA_LEVEL / 16
//        of the maximum)
//   card MS CYCLE SIDE NUMBER yellow|red   a card shown (SIDE: l or r)
//   shot MS CYCLE SIDE NUMBER KIND X Y VX VY
//        a shot kicked in this step (KIND: goal, catch (the keeper catches
//        it), wide, deflect (a defender turns it out), catch_fault), with
//        the ball's position and its speed after the kick
//   keeper_kick MS CYCLE SIDE NUMBER X Y VX VY RECEIVER
//        a goalkeeper who caught the ball kicks it to a team-mate
//   join MS CYCLE MODE          a coach that joins late (--join-at) joins:
//        the init answer follows
//   think MS CYCLE WAIT_US done|missed     synch mode: how long the coach
//        took to answer (think) with (done), or the wait that ran out
//   reaction MS CYCLE US say|change   a say or change of type of the coach
//        that arrived US microseconds after the step's sight was sent (the
//        kernel's receive timestamp); after the command's other lines
//   referee MS CYCLE WORD       a referee message sent
//   tired MS CYCLE NUMBER LEVEL a coached player's recovery level falls
//                               (recovery = 0.5 + LEVEL / 22)
//   ws MS CYCLE TEAM NUMBER TRUE_X TRUE_Y SAID_X SAID_Y
//        one player of a world state said by the coach, decoded (TEAM:
//        own or opp), beside his true position when the say arrived; a
//        payload that is not whole groups of the say alphabet gives the
//        one line "ws MS CYCLE bad"
//   end MS CYCLE LEFT_SCORE RIGHT_SCORE   the stand-in falls silent
//   sight MS CYCLE MODE         a global sight sent (only with --record-sights)
//   fault MS CYCLE KIND LEN     a faulty datagram of LEN bytes sent from the
//        session's port (--garbage, --oversize); KIND: random, empty,
//        cut-sight, cut-referee, cut-hear, cut-type (the first bytes of the
//        latest such message, perhaps followed by a zero byte), bent-sight
//        (the latest sight with a few bytes replaced), padded-sight,
//        sight-behind-padding, long-hear, long-random
//   flood MS CYCLE N SENT       N datagrams sent to the coach from 127.0.0.2
//                               (--flood); SENT of them went out whole
//   stranger MS CYCLE N         at the end of lingering: N referee messages
//                               sent to the coach from 127.0.0.2 (--stranger)
//   frame MS CYCLE MODE BX BY BVX BVY [SIDE NUMBER TYPE STATE X Y VX VY BODY
//        NECK STAMINA KICKS]...
//        with --record-frames and --log: the true state of a show frame
//        just written to the game log, one line per frame: MODE the play
//        mode's number (as the server numbers it), the ball's position and
//        speed, then for each player in the match (one who has not
//        connected yet is left out; a player sent off stays) his side (l or
//        r), uniform number, player type, state (in decimal: 0x1 standing,
//        0x2 kicked in this step, 0x8 goalie, 0x40000 yellow card, 0x80000
//        red card), position, speed, body and neck (relative to the body)
//        in degrees, stamina and his kicks so far. Numbers with nine
//        significant digits: finer than every format of the log (versions
//        1 and 2 keep positions in 1/16 m and no speeds, version 3 in
//        1/65536, the text forms and JSON to 0.0001 and angles to 0.001).
//   frame_end MS CYCLE LEFT_SCORE RIGHT_SCORE   after the last frame (with
//        --record-frames and --log), just before "end"
//   player_recv MS CYCLE NUMBER LEN Z TEXT
//        a datagram from a real player client (--player-port): NUMBER is
//        the client's uniform number, 0 for a datagram at the player port
//        itself (an init request); LEN, Z, TEXT as in "recv"
//   player_send MS CYCLE NUMBER TEXT
//        what the stand-in sent to client NUMBER (0: to an address whose
//        init was refused), except its sense_body, the referee's words and
//        the parameters: the init answer or refusal, (ok clang ...),
//        (change_player_type ...) and the coach's says as the client hears
//        them
//   player_say MS CYCLE NUMBER STAMINA RECOVERY TEXT
//        a client's say, passed on to the coach as (hear T (p "TEAM" N)
//        "TEXT"), with the stamina and recovery that the stand-in holds
//        for that client when it arrives (by the server's rules, see
//        standin/clients.h); a TEXT that is a status report also gives a
//        "report" line (WRITTEN_CYCLE: the cycle then). The simulated
//        player of a client's number sends no reports
//   clang MS CYCLE TEXT         a (clang (ver (p "TEAM" N) MIN MAX)) sent to
//        the coach (protocol 8 and later) for a client that declared its
//        coach language versions
//   bye MS CYCLE coach          the coach said (bye): as today's server
//        (OnlineCoach::disable) the stand-in closes the session's socket,
//        sends the coach nothing more and plays the match on
// A datagram that arrives at the online-coach port after the session began
// is recorded with AT "init"; an init request of the coached team is
// answered as today's server answers it (Stadium::initOnlineCoach):
// (error already_have_coach) while the coach is connected, (error
// connection_failed) once it has said (bye); of another team, (error
// no_such_team). Any other datagram there is not answered: every command
// after the init request belongs at the fresh port.

#include <arpa/inet.h>
#include <getopt.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standin/alphabet.h"
#include "standin/clients.h"
#include "standin/faults.h"
#include "standin/gamelog.h"
#include "standin/graphic.h"
#include "standin/match.h"
#include "standin/messages.h"
#include "standin/roster.h"

using namespace standin;

namespace {

struct Options {
  int port = 6002;
  int side = 0;
  int step_ms = 100;
  unsigned long long seed = 1;
  int cycles = 600;
  bool refuse_old = false;
  const char* record = nullptr;
  bool record_sights = false;
  bool summary = false;
  const char* log = nullptr;
  int log_version = 2;      // 1..6, or kLogJson
  int log_compression = 0;  // 0: plain; 1..9: gzip at that level
  bool record_frames = false;
  const char* team = nullptr;
  int pre_kickoff = 20;
  int end_sights = 10;
  int init_timeout_s = 30;
  int linger_ms = 0;
  double ball_decay = 0.94;
  int garbage = 0;
  int oversize = 0;
  int flood = 0;
  int silent_at = 0;
  int report_every = 10;
  int report_delay = 0;
  int player_port = -1;  // -1: no port for player clients
  bool real[kTeamSize + 1] = {};  // coached players who are real clients
  bool absent[kTeamSize + 1] = {};
  int join_at = -1;
  int join_in = 0;  // JI_*
  bool todays_words = false;
  int red_card = 0;
  double shot_from = 18;
  bool own_pace = false;
  Shape shape[2] = {};  // lines[0] == 0: the old 4-3-3
  int switch_at[2] = {};
  Shape switch_to[2] = {};
  bool synch = false;
  int synch_wait_ms = 1250;
  bool referee_late = false;
  int stranger_ms = 0;
  const char* write_graphic = nullptr;
};

enum JoinIn { JI_Any, JI_Play, JI_Stoppage };

void usage(FILE* out) {
  std::fprintf(out,
      "usage: standin [options]\n"
      "A stand-in soccer simulation server for one online coach on 127.0.0.1.\n"
      "  --port N          online-coach port (default 6002; 0: the system picks one)\n"
      "  --side l|r        side of the coached team (default l)\n"
      "  --team NAME       coached team's name (default: the name in the init request);\n"
      "                    the other team is Rivals\n"
      "  --step MS         milliseconds between sights (default 100)\n"
      "  --cycles N        length of the match in cycles, a multiple of 20, half time at\n"
      "                    N/2, announced as half_time N/20 s (default 600, which holds\n"
      "                    most of the story; 1200 holds all of it, today's words too)\n"
      "  --seed N          seed of the scripted match (default 1)\n"
      "  --pre-kickoff N   sights before the first kick-off (default 20)\n"
      "  --end-sights N    sights at time over before falling silent (default 10)\n"
      "  --ball-decay D    a free ball's speed factor per cycle, also announced as\n"
      "                    ball_decay (default 0.94, today's server's)\n"
      "  --refuse-old      refuse protocol versions below 7 with (error illegal_client_version)\n"
      "  --init-timeout S  give up when no coach connected within S seconds\n"
      "                    (default 30; 0: wait for ever)\n"
      "  --silent-after-end  fall silent at the end of the match and exit (the default)\n"
      "  --linger MS       after falling silent, keep recording what arrives for MS ms\n"
      "                    without answering, then exit (default 0)\n"
      "  --silent-at C     fall silent mid-match, after the first sight of cycle C\n"
      "  --record FILE     record every datagram received and the match's events\n"
      "                    (format: see the top of tools/standin.cpp)\n"
      "  --record-sights   also record every global sight sent\n"
      "  --record-frames   also record the true state of every frame of the game log\n"
      "  --summary         print a summary at the end\n"
      "  --log FILE        write the match as a game log, as today's server writes it\n"
      "  --log-version V   1, 2, 3 (binary), 4, 5, 6 (text) or json (also -1) (default 2)\n"
      "  --log-gzip        write the game log gzip-compressed (level 9)\n"
      "  --log-compression N  write it gzip-compressed at level N (1..9)\n"
      "  --write-graphic FILE  at the end, write the coached team's logo as assembled\n"
      "                    from the team_graphic tiles taken, as an XPM file (None where\n"
      "                    no tile came)\n"
      "The coached players and the story:\n"
      "  --report-every K  each coached player writes a status report every K sights\n"
      "                    (1..100, default 10)\n"
      "  --report-delay N  a report reaches the coach N cycles (steps of the server,\n"
      "                    one a sight, also while the clock stands) after it was\n"
      "                    written, telling the player's state then (0..10, default 0)\n"
      "  --absent LIST     coached players (uniform numbers 2..11, comma-separated) who\n"
      "                    connect only after half of the sights before the kick-off:\n"
      "                    until then not in the sights, silent, no such player\n"
      "  --todays-words    today's referee words in the story: an opponent's foul with a\n"
      "                    yellow card and a free kick, an opponents' back pass caught by\n"
      "                    their goalkeeper and an indirect free kick, a catch fault of\n"
      "                    the coached goalkeeper; cards show in sights of protocol 14+\n"
      "  --red-card N      also a foul by coached field player N (2..11) and a red card:\n"
      "                    he walks off the field and reports as a tired player (implies\n"
      "                    --todays-words)\n"
      "  --shot-from X     a forward shoots once he is X metres past the halfway line\n"
      "                    (10..40, default 18); the build-up passes go up to 10 m further\n"
      "  --own-pace        each player dashes as hard and runs as fast as his own type\n"
      "                    allows; without it all keep within what every type allows, so\n"
      "                    that the story does not depend on who has which type (each\n"
      "                    one's velocity still shows his own decay)\n"
      "  --shape S:D-M-A   side S (l or r) lines up in D defenders, M midfielders and A\n"
      "                    attackers (D 2..6, M 1..6, A 0..6, ten in all; e.g. 4-4-2,\n"
      "                    4-3-3, 3-5-2, 5-3-2, 4-5-1): the goalkeeper is 1, the\n"
      "                    defence 2..D+1, then the midfield, then the attack, each\n"
      "                    line numbered from the right wing (its own right) to the\n"
      "                    left; a line stands 31 (defence), 13 (midfield) metres\n"
      "                    behind or 8 (attack) ahead of the halfway line when the\n"
      "                    ball is at the centre, its players spread over 40 m (32 m\n"
      "                    for three, 16 m for two), its wide ones 3 m further up.\n"
      "                    Without --shape both sides hold the old 4-3-3 (defence\n"
      "                    -32 and -28, midfield -12 and -14, attack 8 and 10).\n"
      "                    Every field player follows the ball: his home position\n"
      "                    moved by 0.45 of the ball's x and 0.3 of its y (within\n"
      "                    42 m of the halfway line and 32 m of the middle), at most\n"
      "                    0.5 m a cycle in play; the goalkeeper keeps to his goal;\n"
      "                    the one who has the ball or is meant to get it runs to\n"
      "                    it. With --shape or --switch, the field player of the\n"
      "                    side without the ball who is nearest to it presses it\n"
      "                    from 3 m (a chaser)\n"
      "  --switch S:C:D-M-A  side S takes the shape D-M-A from cycle C on (e.g.\n"
      "                    r:3000:5-3-2 at the half time of 6000 cycles); its players\n"
      "                    walk to their new places\n"
      "The session:\n"
      "  --join-at C       the coach joins late: at its init request the match is first\n"
      "                    played without it, sending nothing, until cycle C; then the\n"
      "                    init is answered, and the types that are not the default told\n"
      "  --join-in play|stoppage  with --join-at: go on until the ball is in play, or\n"
      "                    until it is not (and the match has begun)\n"
      "  --synch           synch mode: after each sight to a coach whose eye is on, send\n"
      "                    (think) and wait for (done); the next cycle starts as soon as\n"
      "                    it comes (--step paces only cycles without a sight)\n"
      "  --synch-wait MS   how long to wait for (done) (default 1250); after 20 cycles\n"
      "                    missed in a row, exit with status 3\n"
      "  --referee-late    the referee's words of a step follow its sight (a play_on\n"
      "                    that ends a stoppage reaches the coach after the sight)\n"
      "Faults, drawn from the seed (the match stays the same):\n"
      "  --garbage N       after every N-th sight, a garbage datagram from the session's\n"
      "                    port: random bytes, an empty datagram, a cut-short copy of a\n"
      "                    sight, referee message, player's message or player type, or\n"
      "                    a sight with a few bytes changed\n"
      "  --oversize N      after every N-th sight, a datagram of 3000 to 8000 bytes from\n"
      "                    the session's port (a sight with padding objects, a long\n"
      "                    player's message, random bytes)\n"
      "  --flood N         a quarter into the match, N datagrams to the coach from\n"
      "                    127.0.0.2, from the online-coach port's number\n"
      "  --stranger MS     once fallen silent, while lingering, a referee message to the\n"
      "                    coach every MS ms from 127.0.0.2, from the online-coach port's\n"
      "                    number\n"
      "Real player clients of the coached team:\n"
      "  --player-port N   port for players' init requests (0: the system picks one)\n"
      "  --player LIST     coached players (uniform numbers 2..11, comma-separated)\n"
      "                    who are real clients: each (init TEAM (version V)) at the\n"
      "                    player port (protocol 7 and later) gets the next of these\n"
      "                    numbers, in rising order; the client's says reach the\n"
      "                    coach in place of that player's reports, and it gets a\n"
      "                    sense_body every step, the referee's words, the coach's\n"
      "                    says and the changes of type (needs --player-port)\n"
      "  --help            this text\n"
      "Prints \"port N\" (and \"player_port N\") on standard output when it listens.\n"
      "Exit status: 0 match played, 1 no coach connected, 2 bad options or setup\n"
      "failure, 3 synch mode: the coach missed 20 cycles in a row.\n");
}

bool parse_long(const char* text, long lo, long hi, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// "N,N,...": uniform numbers of coached field players, each at most once.
bool parse_numbers(const char* text, bool* out) {
  const char* p = text;
  for (;;) {
    char item[8];
    size_t n = std::strcspn(p, ",");
    if (n == 0 || n >= sizeof item) return false;
    std::memcpy(item, p, n);
    item[n] = '\0';
    long v;
    if (!parse_long(item, 2, kTeamSize, &v) || out[v]) return false;
    out[v] = true;
    if (p[n] == '\0') return true;
    p += n + 1;
  }
}

// The side of "S:...": 0 for l, 1 for r, -1 for anything else.
int shape_side(const char* text) {
  if ((text[0] != 'l' && text[0] != 'r') || text[1] != ':') return -1;
  return text[0] == 'r';
}

// Returns 0 to go on, 1 for --help, 2 for a bad command line.
int parse_options(int argc, char** argv, Options& o) {
  enum { O_PORT = 1, O_SIDE, O_TEAM, O_STEP, O_CYCLES, O_SEED, O_PRE, O_END, O_DECAY, O_REFUSE,
         O_TIMEOUT, O_SILENT, O_LINGER, O_RECORD, O_SIGHTS, O_SUMMARY, O_LOG, O_LOGV, O_HELP,
         O_SILENT_AT, O_GARBAGE, O_OVERSIZE, O_FLOOD, O_REPORT_EVERY, O_REPORT_DELAY, O_ABSENT,
         O_JOIN_AT, O_JOIN_IN, O_TODAYS, O_RED, O_SYNCH, O_SYNCH_WAIT, O_STRANGER, O_FRAMES,
         O_LOG_GZIP, O_LOG_LEVEL, O_SHOT_FROM, O_PLAYER_PORT, O_PLAYER, O_OWN_PACE, O_REFEREE_LATE,
         O_WRITE_GRAPHIC, O_SHAPE, O_SWITCH };
  static const struct option longopts[] = {
      {"port", required_argument, nullptr, O_PORT},
      {"side", required_argument, nullptr, O_SIDE},
      {"team", required_argument, nullptr, O_TEAM},
      {"step", required_argument, nullptr, O_STEP},
      {"cycles", required_argument, nullptr, O_CYCLES},
      {"seed", required_argument, nullptr, O_SEED},
      {"pre-kickoff", required_argument, nullptr, O_PRE},
      {"end-sights", required_argument, nullptr, O_END},
      {"ball-decay", required_argument, nullptr, O_DECAY},
      {"refuse-old", no_argument, nullptr, O_REFUSE},
      {"init-timeout", required_argument, nullptr, O_TIMEOUT},
      {"silent-after-end", no_argument, nullptr, O_SILENT},
      {"linger", required_argument, nullptr, O_LINGER},
      {"record", required_argument, nullptr, O_RECORD},
      {"record-sights", no_argument, nullptr, O_SIGHTS},
      {"summary", no_argument, nullptr, O_SUMMARY},
      {"log", required_argument, nullptr, O_LOG},
      {"log-version", required_argument, nullptr, O_LOGV},
      {"log-gzip", no_argument, nullptr, O_LOG_GZIP},
      {"log-compression", required_argument, nullptr, O_LOG_LEVEL},
      {"write-graphic", required_argument, nullptr, O_WRITE_GRAPHIC},
      {"shot-from", required_argument, nullptr, O_SHOT_FROM},
      {"own-pace", no_argument, nullptr, O_OWN_PACE},
      {"shape", required_argument, nullptr, O_SHAPE},
      {"switch", required_argument, nullptr, O_SWITCH},
      {"record-frames", no_argument, nullptr, O_FRAMES},
      {"help", no_argument, nullptr, O_HELP},
      {"silent-at", required_argument, nullptr, O_SILENT_AT},
      {"garbage", required_argument, nullptr, O_GARBAGE},
      {"oversize", required_argument, nullptr, O_OVERSIZE},
      {"flood", required_argument, nullptr, O_FLOOD},
      {"report-every", required_argument, nullptr, O_REPORT_EVERY},
      {"report-delay", required_argument, nullptr, O_REPORT_DELAY},
      {"absent", required_argument, nullptr, O_ABSENT},
      {"join-at", required_argument, nullptr, O_JOIN_AT},
      {"join-in", required_argument, nullptr, O_JOIN_IN},
      {"todays-words", no_argument, nullptr, O_TODAYS},
      {"red-card", required_argument, nullptr, O_RED},
      {"synch", no_argument, nullptr, O_SYNCH},
      {"synch-wait", required_argument, nullptr, O_SYNCH_WAIT},
      {"referee-late", no_argument, nullptr, O_REFEREE_LATE},
      {"stranger", required_argument, nullptr, O_STRANGER},
      {"player-port", required_argument, nullptr, O_PLAYER_PORT},
      {"player", required_argument, nullptr, O_PLAYER},
      {nullptr, 0, nullptr, 0}};
  int c;
  long v;
  opterr = 0;
  while ((c = getopt_long(argc, argv, ":", longopts, nullptr)) != -1) {
    bool ok = true;
    switch (c) {
      case O_PORT: ok = parse_long(optarg, 0, 65535, &v); o.port = (int)v; break;
      case O_SIDE:
        ok = std::strcmp(optarg, "l") == 0 || std::strcmp(optarg, "r") == 0;
        o.side = optarg[0] == 'r';
        break;
      case O_TEAM: {
        size_t n = std::strlen(optarg);
        ok = n >= 1 && n <= 16;
        for (size_t i = 0; i < n && ok; i++)
          ok = std::isalnum((unsigned char)optarg[i]) || optarg[i] == '_' || optarg[i] == '-';
        o.team = optarg;
        break;
      }
      case O_STEP: ok = parse_long(optarg, 1, 10000, &v); o.step_ms = (int)v; break;
      case O_CYCLES:
        // A multiple of 20: half time is a whole number of seconds of 10 cycles.
        ok = parse_long(optarg, 20, 30000, &v) && v % 20 == 0;
        o.cycles = (int)v;
        break;
      case O_SEED: ok = parse_long(optarg, 0, 2147483647L, &v); o.seed = (unsigned long long)v; break;
      case O_PRE: ok = parse_long(optarg, 0, 10000, &v); o.pre_kickoff = (int)v; break;
      case O_END: ok = parse_long(optarg, 1, 10000, &v); o.end_sights = (int)v; break;
      case O_DECAY: {
        char* end = nullptr;
        o.ball_decay = std::strtod(optarg, &end);
        ok = *optarg && *end == '\0' && o.ball_decay > 0.5 && o.ball_decay < 1.0;
        break;
      }
      case O_REFUSE: o.refuse_old = true; break;
      case O_TIMEOUT: ok = parse_long(optarg, 0, 86400, &v); o.init_timeout_s = (int)v; break;
      case O_SILENT: break;
      case O_LINGER: ok = parse_long(optarg, 0, 600000, &v); o.linger_ms = (int)v; break;
      case O_RECORD: o.record = optarg; break;
      case O_SIGHTS: o.record_sights = true; break;
      case O_SUMMARY: o.summary = true; break;
      case O_LOG: o.log = optarg; break;
      case O_LOGV:
        if (std::strcmp(optarg, "json") == 0) {
          o.log_version = kLogJson;
        } else {
          ok = parse_long(optarg, -1, 6, &v) && log_version_valid((int)v);
          o.log_version = (int)v;
        }
        break;
      case O_LOG_GZIP: o.log_compression = 9; break;
      case O_LOG_LEVEL: ok = parse_long(optarg, 1, 9, &v); o.log_compression = (int)v; break;
      case O_WRITE_GRAPHIC: o.write_graphic = optarg; break;
      case O_FRAMES: o.record_frames = true; break;
      case O_HELP: return 1;
      case O_SILENT_AT: ok = parse_long(optarg, 1, 30000, &v); o.silent_at = (int)v; break;
      case O_GARBAGE: ok = parse_long(optarg, 1, 10000, &v); o.garbage = (int)v; break;
      case O_OVERSIZE: ok = parse_long(optarg, 1, 10000, &v); o.oversize = (int)v; break;
      case O_FLOOD: ok = parse_long(optarg, 1, 100000, &v); o.flood = (int)v; break;
      case O_REPORT_EVERY: ok = parse_long(optarg, 1, 100, &v); o.report_every = (int)v; break;
      case O_REPORT_DELAY: ok = parse_long(optarg, 0, 10, &v); o.report_delay = (int)v; break;
      case O_ABSENT: ok = parse_numbers(optarg, o.absent); break;
      case O_JOIN_AT: ok = parse_long(optarg, 0, 30000, &v); o.join_at = (int)v; break;
      case O_JOIN_IN:
        ok = std::strcmp(optarg, "play") == 0 || std::strcmp(optarg, "stoppage") == 0;
        o.join_in = optarg[0] == 'p' ? JI_Play : JI_Stoppage;
        break;
      case O_TODAYS: o.todays_words = true; break;
      case O_RED:
        ok = parse_long(optarg, 2, kTeamSize, &v);
        o.red_card = (int)v;
        o.todays_words = true;
        break;
      case O_SHOT_FROM: ok = parse_long(optarg, 10, 40, &v); o.shot_from = (double)v; break;
      case O_OWN_PACE: o.own_pace = true; break;
      case O_SHAPE: {
        int side = shape_side(optarg);
        ok = side >= 0 && ParseShape(optarg + 2, &o.shape[side]);
        break;
      }
      case O_SWITCH: {
        int side = shape_side(optarg);
        const char* colon = side >= 0 ? std::strchr(optarg + 2, ':') : nullptr;
        char cycle[8] = "";
        if (colon != nullptr && colon - (optarg + 2) < (long)sizeof cycle) {
          std::memcpy(cycle, optarg + 2, (size_t)(colon - (optarg + 2)));
          cycle[colon - (optarg + 2)] = '\0';
        }
        ok = colon != nullptr && parse_long(cycle, 1, 30000, &v) && ParseShape(colon + 1, &o.switch_to[side]);
        if (ok) o.switch_at[side] = (int)v;
        break;
      }
      case O_SYNCH: o.synch = true; break;
      case O_REFEREE_LATE: o.referee_late = true; break;
      case O_SYNCH_WAIT: ok = parse_long(optarg, 1, 60000, &v); o.synch_wait_ms = (int)v; break;
      case O_STRANGER: ok = parse_long(optarg, 1, 60000, &v); o.stranger_ms = (int)v; break;
      case O_PLAYER_PORT: ok = parse_long(optarg, 0, 65535, &v); o.player_port = (int)v; break;
      case O_PLAYER: ok = parse_numbers(optarg, o.real); break;
      default: ok = false;
    }
    if (!ok) {
      const char* name = nullptr;
      for (const struct option* lo = longopts; lo->name; lo++)
        if (lo->val == c) name = lo->name;
      if (name)
        std::fprintf(stderr, "standin: bad value for --%s\n", name);
      else if (c == ':')
        std::fprintf(stderr, "standin: %s needs a value\n", argv[optind - 1]);
      else
        std::fprintf(stderr, "standin: unknown option %s\n", argv[optind - 1]);
      return 2;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "standin: unexpected argument %s\n", argv[optind]);
    return 2;
  }
  if (o.join_in != JI_Any && o.join_at < 0) {
    std::fprintf(stderr, "standin: --join-in needs --join-at\n");
    return 2;
  }
  bool any_real = false;
  for (bool r : o.real) any_real = any_real || r;
  if (any_real && o.player_port < 0) {
    std::fprintf(stderr, "standin: --player needs --player-port\n");
    return 2;
  }
  return 0;
}

// ---- what the summary keeps ----
const int kMaxWs = 32;
struct WsSaid {
  int cycle, mode;
  bool refused;
  int n;
  WsPlayer said[2 * kTeamSize];
  double true_x[2 * kTeamSize], true_y[2 * kTeamSize];
};
struct Change {
  int cycle, number, type;
  bool sub;
};
struct Refusal {
  int cycle;
  char command[48], answer[48];
};
struct Event {
  int cycle;
  char word[32];
};
// A status report written, waiting until it is due.
struct Pending {
  Said said;
  long long due;  // the match's step
};
const int kMaxPending = 160;
const int kMaxWaits = 1 << 16;

// A real player client, by its uniform number. The stand-in answers it
// from a port of its own, as today's server answers each player.
struct PlayerClient {
  bool taken;  // the number went to a client
  bool on;     // and it has not said (bye)
  int fd;
  sockaddr_in addr;
  double version;
  bool goalie;
  int clang_min, clang_max;  // 0 0 until it declares its versions
  ClientBody body;
  int says;
};

struct Server {
  Options opt;
  long long t0;
  int main_fd, game_fd;
  sockaddr_in client;
  bool connected;
  bool coach_gone;  // it said (bye)
  double version;
  bool eye;
  Match match;
  Teams teams;
  FILE* record;
  GameLog log;
  char coach_tag[40];  // how the game log names the coach
  char frame_line[8192];  // a frame's line of the record
  Roster roster;
  bool assigned;  // the server's assignment at the first kick-off is done
  Assigned kickoff[kTeamSize];  // its changes of the coached team's types
  int nkickoff;
  bool joined_late;
  unsigned char buf[8193];  // a datagram of up to 8192 bytes and a zero byte
  Text out;
  Pending pending[kMaxPending];
  int npending;

  // synch mode
  bool done;
  int synch_cycles, missed, missed_in_row;
  int waits[kMaxWaits];  // microseconds
  int nwaits;
  long long longest_wait;

  // the coach's reactions to sights: microseconds from a sight's sending
  // to the arrival of a say or change of type
  long long sight_sent_ns, arrived_ns;  // CLOCK_REALTIME
  int reactions[kMaxWaits];
  int nreactions;

  Change changes[48];
  int nchanges;
  Refusal refusals[32];
  int nrefusals, refusals_total;
  WsSaid ws[kMaxWs];
  int nws, ws_total, ws_refused;
  int type_notices;
  TeamGraphicState graphic;
  int stray;
  Event events[160];
  int nevents;
  Tiring tired[8];
  int tired_cycle[8];
  int ntired;
  int sights;

  // faults
  Rng faults;
  int flood_fd;  // bound to 127.0.0.2 (--flood, --stranger)
  bool flooded;
  char last_sight[sizeof(Text::s)], last_referee[64], last_heard[128];
  Bytes fault;
  int garbage_sent, oversize_sent;

  // real player clients
  int player_fd;  // their init requests (--player-port), or -1
  PlayerClient clients[kTeamSize + 1];
  int nclients;
  char client_team[17];  // the team name of the first client
  Text client_out;
};

Server g;  // one server per process; large, so not on the stack

// Copies at most size - 1 characters of src, cutting what does not fit.
void copy_cut(char* dst, size_t size, const char* src) {
  size_t n = strnlen(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
long long elapsed() { return now_ms() - g.t0; }
long long now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}
// The clock of the kernel's receive timestamps (SO_TIMESTAMPNS), in ns.
long long wall_ns() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void record(const char* kind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void record(const char* kind, const char* fmt, ...) {
  if (!g.record) return;
  std::fprintf(g.record, "%s %lld %d ", kind, elapsed(), g.match.time);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g.record, fmt, ap);
  va_end(ap);
  std::fputc('\n', g.record);
}

// The bytes as one line of the record.
void escape(const unsigned char* p, size_t n, char* out, size_t outsize) {
  size_t k = 0;
  for (size_t i = 0; i < n && k + 5 < outsize; i++) {
    unsigned char c = p[i];
    if (c >= 0x20 && c <= 0x7e && c != '\\') {
      out[k++] = (char)c;
    } else {
      std::snprintf(out + k, outsize - k, "\\x%02x", c);
      k += 4;
    }
  }
  out[k] = '\0';
}

int open_udp(int port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons((unsigned short)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int local_port(int fd) {
  sockaddr_in a;
  socklen_t n = sizeof a;
  if (getsockname(fd, (sockaddr*)&a, &n) != 0) return -1;
  return ntohs(a.sin_port);
}

// Sends the text and its terminating zero byte.
void send_text(int fd, const sockaddr_in& to, const char* text) {
  sendto(fd, text, std::strlen(text) + 1, 0, (const sockaddr*)&to, sizeof to);
}

void send_out(const Text& t) {
  if (t.cut) std::fprintf(stderr, "standin: message of %zu bytes is too long\n", t.len);
  send_text(g.game_fd, g.client, t.s);
}

// A (change_player_type ...) notice to the coach, who gets them from
// protocol 7 on.
void notice(const char* text) {
  if (g.version < 7.0) return;
  send_text(g.game_fd, g.client, text);
  record("notice", "%s", text);
}

void answer(const char* command, const char* text) {
  send_text(g.game_fd, g.client, text);
  record("answer", "%s", text);
  if (std::strncmp(text, "(ok", 3) == 0) return;
  g.refusals_total++;
  if (g.nrefusals < 32) {
    Refusal& r = g.refusals[g.nrefusals++];
    r.cycle = g.match.time;
    copy_cut(r.command, sizeof r.command, command);
    copy_cut(r.answer, sizeof r.answer, text);
  }
}

// ---- real player clients ----

void client_send(int n, const char* text, bool recorded) {
  const PlayerClient& c = g.clients[n];
  send_text(c.fd, c.addr, text);
  if (recorded) record("player_send", "%d %s", n, text);
}

// A change of type taken, as the server tells every player
// (src/stadium.cpp, broadcastSubstitution): his own team's with the type,
// the other team's without. The changed player recovers all
// (src/player.cpp, Player::substitute).
void tell_clients_change(int side, int number, int type) {
  char own[48], other[48];
  std::snprintf(own, sizeof own, "(change_player_type %d %d)", number, type);
  std::snprintf(other, sizeof other, "(change_player_type %d)", number);
  for (int n = 1; n <= kTeamSize; n++)
    if (g.clients[n].on) client_send(n, side == g.opt.side ? own : other, true);
  if (side == g.opt.side && number >= 1 && number <= kTeamSize && g.clients[number].on)
    g.clients[number].body.recover_all();
}

// The coach's freeform say of len characters, as the server passes it to
// each player: in the coach language, or unsupported.
void tell_clients_said(const char* said, size_t len) {
  char text[160];
  if (len >= sizeof text) return;
  std::memcpy(text, said, len);
  text[len] = '\0';
  for (int n = 1; n <= kTeamSize; n++) {
    const PlayerClient& c = g.clients[n];
    if (!c.on) continue;
    format_coach_heard(g.match.time, g.opt.side, text, hears_freeform(c.clang_min, c.clang_max), g.client_out);
    client_send(n, g.client_out.s, true);
  }
}

// The coach learns the coach language versions that a player declared
// (protocol 8 and later), as from today's server.
void tell_coach_clang(int n) {
  const PlayerClient& c = g.clients[n];
  if (!g.connected || g.version < 8.0) return;
  char line[80];
  std::snprintf(line, sizeof line, "(clang (ver (p \"%s\" %d) %d %d))", g.teams.name[g.opt.side], n, c.clang_min,
                c.clang_max);
  send_text(g.game_fd, g.client, line);
  record("clang", "%s", line);
}

// The coached team's name once known: --team, the coach's, or the first
// client's; nullptr before.
const char* coached_team() {
  if (g.opt.team) return g.opt.team;
  if (g.connected) return g.teams.name[g.opt.side];
  return g.nclients > 0 ? g.client_team : nullptr;
}

// An init request at the player port: the next number of --player, a port
// of its own, then the parameters and the types on the field that are not
// the default, as today's server sends them to a player.
void handle_player_init(const sockaddr_in& from, const char* text) {
  char name[20];
  double version = 0;
  bool goalie = false;
  int n = 0;
  for (int k = 2; k <= kTeamSize && n == 0; k++)
    if (g.opt.real[k] && !g.clients[k].taken) n = k;
  const char* team = coached_team();
  const char* refusal = nullptr;
  if (!parse_player_init(text, name, sizeof name, &version, &goalie))
    refusal = "(error illegal_command_form)";
  else if (version < 7.0)
    refusal = "(error illegal_client_version)";
  else if (team && std::strcmp(team, name) != 0)
    refusal = "(error no_more_team)";
  else if (n == 0)
    refusal = "(error no_more_player_or_goalie_or_illegal_client_version)";
  int fd = refusal ? -1 : open_udp(0);
  if (!refusal && fd < 0) refusal = "(error socket_open_failed)";
  if (refusal) {
    send_text(g.player_fd, from, refusal);
    record("player_send", "0 %s", refusal);
    return;
  }
  PlayerClient& c = g.clients[n];
  std::memset((void*)&c, 0, sizeof c);
  c.taken = c.on = true;
  c.fd = fd;
  c.addr = from;
  c.version = version;
  c.goalie = goalie;
  c.body.start();
  if (g.nclients++ == 0) copy_cut(g.client_team, sizeof g.client_team, name);
  char line[64];
  std::snprintf(line, sizeof line, "(init %c %d %s)", side_letter(g.opt.side), n,
                g.connected ? kModeNames[g.match.mode] : "before_kick_off");
  client_send(n, line, true);
  const Options& o = g.opt;
  ParamOverrides params = {o.ball_decay, o.cycles / 2, o.synch};
  format_server_param(version, params, g.client_out);
  client_send(n, g.client_out.s, false);
  format_player_param(version, g.client_out);
  client_send(n, g.client_out.s, false);
  for (int id = 0; id < kPlayerTypes; id++) {
    format_player_type(id, version, g.client_out);
    client_send(n, g.client_out.s, false);
  }
  if (!g.connected) return;
  for (int side : {o.side, 1 - o.side})
    for (int k = 1; k <= kTeamSize; k++) {
      int t = g.roster.shown(side, k);
      if (t == 0) continue;
      if (side == o.side)
        std::snprintf(line, sizeof line, "(change_player_type %d %d)", k, t);
      else
        std::snprintf(line, sizeof line, "(change_player_type %d)", k);
      client_send(n, line, true);
    }
}

// A command of client n: its coach language versions, a say, (bye). Its
// other commands would move its player; the play moves him itself.
void handle_client_command(int n, const char* text) {
  PlayerClient& c = g.clients[n];
  const size_t kSayMsgSize = 10;  // say_msg_size: a longer say is dropped (Player::say)
  char said[16];
  int min = 0, max = 0;
  if (parse_clang(text, &min, &max)) {
    c.clang_min = min;
    c.clang_max = max;
    char line[48];
    std::snprintf(line, sizeof line, "(ok clang (ver %d %d))", min, max);
    client_send(n, line, true);
    tell_coach_clang(n);
  } else if (parse_player_say(text, said, sizeof said) && std::strlen(said) <= kSayMsgSize) {
    c.says++;
    if (!g.connected) return;  // no coach to hear it yet
    const Match& m = g.match;
    format_player_says(m.time, g.teams.name[g.opt.side], n, said, g.version, g.out);
    send_out(g.out);
    copy_cut(g.last_heard, sizeof g.last_heard, g.out.s);
    record("player_say", "%d %.0f %.4f %s", n, c.body.stamina, c.body.recovery, said);
    int r = 0, s = 0;
    if (decode_status(said, std::strlen(said), &r, &s)) record("report", "%d %d %d %d", n, m.time, r, s);
  } else if (std::strcmp(text, "(bye)") == 0) {
    c.on = false;
  }
}

// One step for every client: the step's referee words, then its
// sense_body with the stamina of its body after the step.
void step_clients() {
  const Match& m = g.match;
  // Every player recovers all at the kick-off that begins a half
  // (src/stadium.cpp, Stadium::kickOff).
  bool half_begins = false;
  for (int i = 0; i < m.nreferee; i++)
    half_begins = half_begins ||
                  (std::strncmp(m.referee[i], "kick_off_", 9) == 0 && (m.time == 0 || m.time == m.cycles / 2));
  for (int n = 1; n <= kTeamSize; n++) {
    PlayerClient& c = g.clients[n];
    if (!c.on) continue;
    for (int i = 0; i < m.nreferee; i++) {
      format_referee(m.time, m.referee[i], g.client_out);
      client_send(n, g.client_out.s, false);
    }
    if (half_begins) c.body.recover_all();
    c.body.step(m.recovery_level_of(n), m.stamina_level_of(n));
    format_sense_body(m.time, c.body, c.says, c.version, g.client_out);
    client_send(n, g.client_out.s, false);
  }
}

bool valid_name_char(char c) {
  return std::isalnum((unsigned char)c) || c == '_' || c == '-';
}

// "(init NAME (version V))", or "(init NAME)" which counts as version 3.
bool parse_init(const char* text, char* name, size_t namesize, double* version) {
  const char* p = text;
  if (std::strncmp(p, "(init ", 6) != 0) return false;
  p += 6;
  size_t n = 0;
  while (valid_name_char(p[n])) n++;
  if (n < 1 || n > 16 || n + 1 > namesize) return false;
  std::memcpy(name, p, n);
  name[n] = '\0';
  p += n;
  if (std::strcmp(p, ")") == 0) {
    *version = 3;
    return true;
  }
  if (std::strncmp(p, " (version ", 10) != 0) return false;
  p += 10;
  char num[32];
  size_t k = 0;
  while (k + 1 < sizeof num && (std::isdigit((unsigned char)p[k]) || p[k] == '.')) {
    num[k] = p[k];
    k++;
  }
  num[k] = '\0';
  if (k == 0 || std::strcmp(p + k, "))") != 0) return false;
  char* end = nullptr;
  *version = std::strtod(num, &end);
  return *end == '\0' && *version > 0 && *version < 100;
}

void log_command(const char* text) {
  char line[kLogMessageMax];
  int n = std::snprintf(line, sizeof line, "Recv %s: ", g.coach_tag);
  if (n < 0 || (size_t)n >= sizeof line) return;
  copy_cut(line + n, sizeof line - (size_t)n, text);
  gamelog_message(g.log, g.match, kLogBoard, line);
}

// At the first kick-off, before its referee message: the server's own
// assignment of types to both teams, told to the coach when send.
void assign_at_kick_off(bool send) {
  Match& m = g.match;
  if (g.assigned || !m.started) return;
  g.assigned = true;
  for (int side = 0; side < 2; side++) {
    bool present[kTeamSize + 1];
    for (int n = 0; n <= kTeamSize; n++) present[n] = !(side == m.us && m.absent[n]);
    Assigned out[kTeamSize];
    int k = g.roster.assign(side, present, out);
    for (int i = 0; i < k; i++) {
      char line[48];
      if (side == m.us) {
        g.kickoff[g.nkickoff++] = out[i];
        std::snprintf(line, sizeof line, "(change_player_type %d %d)", out[i].number, out[i].type);
      } else {
        std::snprintf(line, sizeof line, "(change_player_type %d)", out[i].number);
      }
      if (send) {
        notice(line);
        tell_clients_change(side, out[i].number, out[i].type);
      }
    }
  }
}

void log_referee(const char* word) {
  char line[64];
  std::snprintf(line, sizeof line, "(referee %s)", word);
  gamelog_message(g.log, g.match, kMessageBoard, line);
}

// The step's frame into the game log and, with --record-frames, its true
// state into the record.
void log_frame() {
  gamelog_frame(g.log, g.match, g.teams, g.roster);
  if (!g.opt.record_frames || !g.opt.log) return;
  const FrameTruth& f = g.log.truth;
  char* line = g.frame_line;
  const size_t size = sizeof g.frame_line;
  int k = std::snprintf(line, size, "%d %.9g %.9g %.9g %.9g", f.mode, f.bx, f.by, f.bvx, f.bvy);
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      const PlayerTruth& p = f.pl[s][n];
      if (!p.on || k < 0 || (size_t)k >= size) continue;
      k += std::snprintf(line + k, size - (size_t)k, " %c %d %d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d",
                         side_letter(s), n, p.type, p.state, p.x, p.y, p.vx, p.vy, p.body, p.neck, p.stamina,
                         p.kick);
    }
  record("frame", "%s", line);
}

void take_tirings() {
  const Match& m = g.match;
  for (int i = 0; i < m.ntiring; i++) {
    record("tired", "%d %d", m.tiring[i].number, m.tiring[i].level);
    if (g.ntired < 8) {
      g.tired_cycle[g.ntired] = m.time;
      g.tired[g.ntired++] = m.tiring[i];
    }
  }
}

// Whether a coach that joins late joins now.
bool join_due() {
  const Match& m = g.match;
  if (m.finished) return true;
  if (m.time < g.opt.join_at) return false;
  if (g.opt.join_in == JI_Play) return m.mode == PM_PlayOn;
  if (g.opt.join_in == JI_Stoppage) return m.mode != PM_PlayOn && m.started;
  return true;
}

// Each player moves as his type allows, from the step after his type is given.
void sync_bodies() {
  for (int side = 0; side < 2; side++)
    for (int n = 1; n <= kTeamSize; n++) g.match.body[side][n] = body_of_type(g.roster.shown(side, n));
}

// The match without a coach, as fast as it goes, sending nothing, until
// the coach joins. The game log gets it all.
void play_silently() {
  Match& m = g.match;
  while (!join_due()) {
    sync_bodies();
    m.step();
    assign_at_kick_off(false);
    for (int i = 0; i < m.nreferee; i++) log_referee(m.referee[i]);
    take_tirings();
    log_frame();
  }
}

void start_session(const sockaddr_in& from, const char* name, double version, const char* text) {
  g.game_fd = open_udp(0);
  int on = 1;
  if (g.game_fd >= 0) setsockopt(g.game_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  if (g.game_fd < 0) {
    std::fprintf(stderr, "standin: cannot open the session's socket: %s\n", std::strerror(errno));
    std::exit(2);
  }
  g.client = from;
  g.connected = true;
  g.version = version;
  int us = g.opt.side;
  const char* coached = g.opt.team ? g.opt.team : name;
  copy_cut(g.teams.name[us], sizeof g.teams.name[us], coached);
  copy_cut(g.teams.name[1 - us], sizeof g.teams.name[0],
           std::strcmp(coached, "Rivals") == 0 ? "Opponents" : "Rivals");
  std::snprintf(g.coach_tag, sizeof g.coach_tag, "%s_Coach", name);
  log_command(text);
  const Options& o = g.opt;
  Setup setup;
  std::memset((void*)&setup, 0, sizeof setup);
  setup.cycles = o.cycles;
  setup.us = us;
  setup.ball_decay = o.ball_decay;
  setup.seed = o.seed;
  setup.pre_kickoff = o.pre_kickoff;
  setup.end_sights = o.end_sights;
  setup.report_every = o.report_every;
  setup.todays_words = o.todays_words;
  setup.red_card = o.red_card;
  setup.shot_from = o.shot_from;
  setup.own_pace = o.own_pace;
  for (int s = 0; s < 2; s++) {
    setup.shape[s] = o.shape[s];
    setup.switch_at[s] = o.switch_at[s];
    setup.switch_to[s] = o.switch_to[s];
    setup.shapes_given = setup.shapes_given || o.shape[s].lines[0] > 0 || o.switch_at[s] > 0;
  }
  for (int n = 1; n <= kTeamSize; n++) setup.absent[n] = o.absent[n];
  g.match.start(setup);
  g.roster.start();
  if (o.join_at >= 0) {
    play_silently();
    g.joined_late = true;
    record("join", "%s", kModeNames[g.match.mode]);
  }

  format_init_reply(version, us, g.out);
  send_out(g.out);
  record("answer", "%s", g.out.s);
  if (version < 7.0) return;
  ParamOverrides params = {o.ball_decay, o.cycles / 2, o.synch};
  format_server_param(version, params, g.out);
  send_out(g.out);
  format_player_param(version, g.out);
  send_out(g.out);
  for (int id = 0; id < kPlayerTypes; id++) {
    format_player_type(id, version, g.out);
    send_out(g.out);
  }
  if (!g.joined_late) return;
  // The types on the field that are not the default: the coached team's
  // with their type, the opponents' without.
  for (int side : {us, 1 - us})
    for (int n = 1; n <= kTeamSize; n++) {
      int t = g.roster.shown(side, n);
      if (t == 0) continue;
      char line[48];
      if (side == us)
        std::snprintf(line, sizeof line, "(change_player_type %d %d)", n, t);
      else
        std::snprintf(line, sizeof line, "(change_player_type %d)", n);
      notice(line);
    }
}

void handle_init(const sockaddr_in& from, const char* text) {
  char name[20];
  double version = 0;
  if (!parse_init(text, name, sizeof name, &version)) {
    send_text(g.main_fd, from, "(error illegal_command_form)");
    record("answer", "(error illegal_command_form)");
    return;
  }
  if (g.opt.refuse_old && version < 7.0) {
    send_text(g.main_fd, from, "(error illegal_client_version)");
    record("answer", "(error illegal_client_version)");
    return;
  }
  // The coach must name the team that its players (the real clients) made.
  if (g.nclients > 0 && !g.opt.team && std::strcmp(name, g.client_team) != 0) {
    send_text(g.main_fd, from, "(error no_such_team)");
    record("answer", "(error no_such_team)");
    return;
  }
  start_session(from, name, version, text);
  for (int n = 1; n <= kTeamSize; n++)
    if (g.clients[n].on && (g.clients[n].clang_min != 0 || g.clients[n].clang_max != 0)) tell_coach_clang(n);
}

// An init request after the session began: today's server takes one
// online coach per team and game. False when the text is no init request.
bool refuse_second_coach(const sockaddr_in& from, const char* text) {
  char name[20];
  double version = 0;
  if (!parse_init(text, name, sizeof name, &version)) return false;
  const char* refusal = "(error no_such_team)";
  if (std::strcmp(name, g.teams.name[g.opt.side]) == 0)
    refusal = g.coach_gone ? "(error connection_failed)" : "(error already_have_coach)";
  send_text(g.main_fd, from, refusal);
  record("answer", "%s", refusal);
  return true;
}

// The coach leaves: its socket is closed, the match goes on without it.
void coach_leaves() {
  record("bye", "%s", "coach");
  g.coach_gone = true;
  g.eye = false;
  g.done = true;
  close(g.game_fd);
  g.game_fd = -1;
}

// A change of type, checked as today's server checks it. A change that is
// taken is told first by the notice (change_player_type N T), then by the
// answer; the record writes the answer's line first.
void handle_change(const char* text) {
  int n = 0, t = 0, used = 0;
  if (std::sscanf(text, "(change_player_type %d %d)%n", &n, &t, &used) != 2 || text[used] != '\0' ||
      used == 0) {
    answer(text, "(error illegal_command_form)");
    return;
  }
  Match& m = g.match;
  bool present = n >= 1 && n <= kTeamSize && !m.absent[n];
  const char* refusal = g.roster.refusal(m.us, n, t, m.mode == PM_PlayOn, m.started, present);
  if (refusal) {
    answer(text, refusal);
    return;
  }
  g.roster.change(m.us, n, t, m.started);
  if (m.started) m.substituted(n);
  if (g.nchanges < 48) g.changes[g.nchanges++] = {m.time, n, t, m.started};
  char line[64];
  std::snprintf(line, sizeof line, "(change_player_type %d %d)", n, t);
  if (g.version >= 7.0) send_text(g.game_fd, g.client, line);
  char ok[64];
  std::snprintf(ok, sizeof ok, "(ok change_player_type %d %d)", n, t);
  answer(text, ok);
  if (g.version >= 7.0) record("notice", "%s", line);
  tell_clients_change(m.us, n, t);
}

// A world state said by the coach: " (ws PAYLOAD)".
void take_world_state(const char* said, size_t len, bool refused) {
  g.ws_total++;
  if (refused) g.ws_refused++;
  if (len < 6 || said[len - 1] != ')') return;
  WsPlayer dec[2 * kTeamSize];
  int n = decode_world_state(said + 5, len - 6, g.opt.side == 1, dec, 2 * kTeamSize);
  if (n < 0) {
    record("ws", "bad");
    return;
  }
  WsSaid* w = g.nws < kMaxWs ? &g.ws[g.nws++] : nullptr;
  if (w) {
    w->cycle = g.match.time;
    w->mode = g.match.mode;
    w->refused = refused;
    w->n = n;
  }
  for (int i = 0; i < n; i++) {
    int side = dec[i].own ? g.opt.side : 1 - g.opt.side;
    const Mover& p = g.match.pl[side][dec[i].number];
    record("ws", "%s %d %.2f %.2f %.2f %.2f", dec[i].own ? "own" : "opp", dec[i].number, p.x, p.y,
           dec[i].x, dec[i].y);
    if (w) {
      w->said[i] = dec[i];
      w->true_x[i] = p.x;
      w->true_y[i] = p.y;
    }
  }
}

void handle_say(const char* text) {
  static const char kHead[] = "(say (freeform \"";
  static const char kTail[] = "\"))";
  size_t n = std::strlen(text), hn = sizeof kHead - 1, tn = sizeof kTail - 1;
  if (std::strncmp(text, "(say ", 5) != 0) {
    answer(text, "(error unknown_command)");
    return;
  }
  if (n < hn + tn || std::strncmp(text, kHead, hn) != 0 || std::strcmp(text + n - tn, kTail) != 0) {
    answer(text, "(error illegal_command_form)");
    return;
  }
  const char* said = text + hn;
  size_t len = n - hn - tn;
  if (std::memchr(said, '"', len)) {
    answer(text, "(error illegal_command_form)");
    return;
  }
  bool refused = g.match.mode == PM_PlayOn;
  if (refused)
    answer(text, "(error cannot_say_freeform_while_playon)");
  else if (len > 128)
    answer(text, "(error said_too_long_message)");
  else
    answer(text, "(ok say)");
  if (!refused && len <= 128 && g.version >= 7.0) tell_clients_said(said, len);
  if (len >= 5 && std::strncmp(said, " (ws ", 5) == 0)
    take_world_state(said, len, refused || len > 128);
  else if (std::strncmp(said, "(cp ", 4) == 0)
    g.type_notices++;
}

// A tile of the coached team's logo, checked and answered as today's
// server does: only before the kick-off; a tile outside the 32 x 8 is
// warned of and kept all the same.
void handle_team_graphic(const char* text) {
  TeamGraphicState& s = g.graphic;
  s.commands++;
  if (g.match.mode != PM_BeforeKickOff) {
    answer(text, "(warning only_before_kick_off)");
    s.refused++;
    return;
  }
  unsigned x = 0, y = 0;
  if (std::sscanf(text, " ( team_graphic ( %u %u ", &x, &y) != 2) {
    answer(text, "(error illegal_command_form)");
    s.refused++;
    return;
  }
  bool inside = x < (unsigned)kGraphicColumns && y < (unsigned)kGraphicRows;
  if (!inside) answer(text, "(warning invalid_tile_location)");
  static XpmTile tile;
  if (!read_xpm_tile(text, &tile)) {
    answer(text, "(error invalid_xpm_data)");
    s.refused++;
    return;
  }
  if (tile.width != kTileSide || tile.height != kTileSide) {
    answer(text, "(warning invalid_tile_size)");
    s.refused++;
    return;
  }
  if (inside) place_tile(s, (int)x, (int)y, tile);
  gamelog_team_graphic(g.log, g.match, g.match.us, (int)x, (int)y, tile);
  char ok[64];
  std::snprintf(ok, sizeof ok, "(ok team_graphic %u %u)", x, y);
  answer(text, ok);
  s.taken++;
}

void note_reaction(const char* kind) {
  if (g.sight_sent_ns == 0) return;
  long long us = std::min((g.arrived_ns - g.sight_sent_ns) / 1000, 2000000000LL);
  record("reaction", "%lld %s", us, kind);
  if (g.nreactions < kMaxWaits) g.reactions[g.nreactions++] = (int)us;
}

void handle_command(const char* text) {
  log_command(text);
  if (std::strcmp(text, "(eye on)") == 0) {
    g.eye = true;
    answer(text, "(ok eye on)");
  } else if (std::strcmp(text, "(eye off)") == 0) {
    g.eye = false;
    answer(text, "(ok eye off)");
  } else if (std::strcmp(text, "(ear on)") == 0 || std::strcmp(text, "(ear off)") == 0) {
    answer(text, text[6] == 'n' ? "(ok ear on)" : "(ok ear off)");
  } else if (std::strncmp(text, "(change_player_type ", 20) == 0) {
    handle_change(text);
    note_reaction("change");
  } else if (std::strncmp(text, "(say", 4) == 0) {
    handle_say(text);
    note_reaction("say");
  } else if (std::strncmp(text, "(team_graphic", 13) == 0) {
    handle_team_graphic(text);
  } else if (std::strcmp(text, "(done)") == 0) {
    g.done = true;  // no answer, as today's server
  } else if (std::strcmp(text, "(bye)") == 0) {
    coach_leaves();  // no answer, as today's server
  } else {
    answer(text, "(error unknown_command)");
  }
}

bool same_peer(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Receives one datagram waiting at fd, records it and acts on it.
void receive(int fd, bool answering) {
  sockaddr_in from;
  socklen_t fl = sizeof from;
  // The kernel stamps each datagram when it arrives, so that the coach's
  // reaction times hold none of the stand-in's own work.
  iovec io = {g.buf, sizeof g.buf - 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr msg = {};
  msg.msg_name = &from;
  msg.msg_namelen = fl;
  msg.msg_iov = &io;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n = recvmsg(fd, &msg, MSG_TRUNC);
  if (n < 0) return;
  g.arrived_ns = wall_ns();
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
      timespec ts;
      std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
      g.arrived_ns = (long long)ts.tv_sec * 1000000000 + ts.tv_nsec;
    }
  size_t len = (size_t)n < sizeof g.buf - 1 ? (size_t)n : sizeof g.buf - 1;
  bool z = len > 0 && g.buf[len - 1] == 0;
  size_t tl = z ? len - 1 : len;
  char esc[sizeof g.buf * 4 + 1];
  escape(g.buf, tl, esc, sizeof esc);
  int client = 0;
  for (int k = 1; k <= kTeamSize && client == 0; k++)
    if (g.clients[k].on && fd == g.clients[k].fd) client = k;
  if (client > 0 || fd == g.player_fd) {
    record("player_recv", "%d %zd %s %s", client, n, z ? "z" : "-", esc);
    g.buf[len] = 0;
    const char* text = (const char*)g.buf;
    if (!answering) return;
    if (client == 0)
      handle_player_init(from, text);
    else if (same_peer(from, g.clients[client].addr))
      handle_client_command(client, text);
    return;
  }
  bool at_init = fd == g.main_fd;
  record("recv", "%s %s %d %zd %s %s", kModeNames[g.match.mode], at_init ? "init" : "game",
         ntohs(from.sin_port), n, z ? "z" : "-", esc);
  g.buf[len] = 0;
  const char* text = (const char*)g.buf;  // up to its first zero byte
  if (at_init) {
    if (!g.connected)
      handle_init(from, text);
    else if (!refuse_second_coach(from, text))
      g.stray++;
    return;
  }
  if (answering && same_peer(from, g.client)) handle_command(text);
}

// A coached player's status report reaches the coach.
void send_report(const Said& r) {
  const Match& m = g.match;
  format_player_says(m.time, g.teams.name[r.side], r.number, r.text, g.version, g.out);
  send_out(g.out);
  copy_cut(g.last_heard, sizeof g.last_heard, g.out.s);
  record("report", "%d %d %d %d", r.number, r.written, r.r, r.s);
}

void send_referee_words() {
  Match& m = g.match;
  for (int i = 0; i < m.nreferee; i++) {
    format_referee(m.time, m.referee[i], g.out);
    send_out(g.out);
    copy_cut(g.last_referee, sizeof g.last_referee, g.out.s);
    record("referee", "%s", m.referee[i]);
    if (g.nevents < 160) {
      Event& e = g.events[g.nevents++];
      e.cycle = m.time;
      copy_cut(e.word, sizeof e.word, m.referee[i]);
    }
    log_referee(m.referee[i]);
  }
}

void send_tick() {
  Match& m = g.match;
  if (!g.opt.referee_late) send_referee_words();
  step_clients();
  for (int i = 0; i < m.ncards; i++)
    record("card", "%c %d %s", side_letter(m.cards[i].side), m.cards[i].number,
           m.cards[i].red ? "red" : "yellow");
  static const char* const kShotKinds[] = {"", "", "catch", "goal", "wide", "deflect", "", "", "", "catch_fault"};
  for (int i = 0; i < m.nscripted; i++) {
    const Scripted& k = m.scripted[i];
    if (k.kind >= 0) {
      record("shot", "%c %d %s %.4f %.4f %.4f %.4f", side_letter(k.side), k.number, kShotKinds[k.kind], k.x, k.y,
             k.vx, k.vy);
    } else {
      record("keeper_kick", "%c %d %.4f %.4f %.4f %.4f %d", side_letter(k.side), k.number, k.x, k.y, k.vx, k.vy,
             k.receiver);
    }
  }
  take_tirings();
  // Reports written earlier that are due now, then what is said now.
  int kept = 0;
  for (int i = 0; i < g.npending; i++) {
    if (g.pending[i].due <= m.ticks)
      send_report(g.pending[i].said);
    else
      g.pending[kept++] = g.pending[i];
  }
  g.npending = kept;
  for (int i = 0; i < m.nsaid; i++) {
    const Said& s = m.said[i];
    if (s.side == m.us && g.opt.real[s.number]) continue;  // a real client speaks for himself
    if (s.report && g.opt.report_delay > 0) {
      if (g.npending < kMaxPending) g.pending[g.npending++] = {s, (long long)m.ticks + g.opt.report_delay};
      continue;
    }
    if (s.report) {
      send_report(s);
      continue;
    }
    format_player_says(m.time, g.teams.name[s.side], s.number, s.text, g.version, g.out);
    send_out(g.out);
    copy_cut(g.last_heard, sizeof g.last_heard, g.out.s);
  }
  if (g.eye) {
    format_sight(m, g.teams, g.version, g.out);
    g.sight_sent_ns = wall_ns();
    send_out(g.out);
    copy_cut(g.last_sight, sizeof g.last_sight, g.out.s);
    g.sights++;
    if (g.opt.record_sights) record("sight", "%s", kModeNames[m.mode]);
  }
  if (g.opt.referee_late) send_referee_words();
  log_frame();
}

// Sends the fault's bytes from the session's port.
void send_fault(const char* kind) {
  sendto(g.game_fd, g.fault.b, g.fault.len, 0, (const sockaddr*)&g.client, sizeof g.client);
  record("fault", "%s %zu", kind, g.fault.len);
}

// The flood from 127.0.0.2: referee messages that would change the play
// mode, bent sights and random bytes. A coach that took them for the
// server's would also send its next commands to the online-coach port's
// number, where they are counted as stray.
void send_flood() {
  const Match& m = g.match;
  int sent = 0;
  for (int i = 0; i < g.opt.flood; i++) {
    if (i % 3 == 0) {
      Text& t = g.out;
      format_referee(m.time, m.mode == PM_PlayOn ? "drop_ball" : "play_on", t);
      g.fault.clear();
      g.fault.put(t.s, t.len + 1);
    } else if (i % 3 == 1) {
      bent_copy(g.faults, g.last_sight, g.fault);
    } else {
      g.fault.clear();
      random_bytes(g.faults, 1 + (size_t)g.faults.below(300), g.fault);
    }
    ssize_t n = sendto(g.flood_fd, g.fault.b, g.fault.len, 0, (const sockaddr*)&g.client, sizeof g.client);
    if (n == (ssize_t)g.fault.len) sent++;
  }
  record("flood", "%d %d", g.opt.flood, sent);
}

// The faults due after a sight.
void send_faults() {
  const Options& o = g.opt;
  if (!g.eye) return;
  if (o.garbage > 0 && g.sights % o.garbage == 0) {
    Text type;
    format_player_type(g.faults.below(kPlayerTypes), g.version, type);
    Originals originals = {g.last_sight, g.last_referee, g.last_heard, type.s};
    int kind = make_garbage(g.faults, originals, g.fault);
    send_fault(kGarbageNames[kind]);
    g.garbage_sent++;
  }
  if (o.oversize > 0 && g.sights % o.oversize == 0) {
    int kind = make_oversize(g.faults, g.last_sight, g.teams.name[o.side], g.match.time, g.fault);
    send_fault(kOversizeNames[kind]);
    g.oversize_sent++;
  }
  if (o.flood > 0 && !g.flooded && g.match.time >= o.cycles / 4) {
    send_flood();
    g.flooded = true;
  }
}

// Waits for datagrams until the deadline (for ever with -1) or until *done
// becomes true, handling each as it comes.
void serve_until(long long deadline, bool answering, const bool* done = nullptr) {
  for (;;) {
    if (done && *done) return;
    int timeout = -1;
    if (deadline >= 0) {
      long long left = deadline - elapsed();
      if (left <= 0) return;
      timeout = (int)left;
    }
    pollfd fds[3 + kTeamSize];
    int nfds = 0;
    fds[nfds++] = {g.main_fd, POLLIN, 0};
    if (g.game_fd >= 0) fds[nfds++] = {g.game_fd, POLLIN, 0};
    if (g.player_fd >= 0) fds[nfds++] = {g.player_fd, POLLIN, 0};
    for (int n = 1; n <= kTeamSize; n++)
      if (g.clients[n].on) fds[nfds++] = {g.clients[n].fd, POLLIN, 0};
    int r = poll(fds, (nfds_t)nfds, timeout);
    if (r < 0 && errno != EINTR) return;
    for (int i = 0; i < nfds && r > 0; i++)
      if (fds[i].revents & POLLIN) receive(fds[i].fd, answering);
  }
}

// Synch mode: (think) after the cycle's sight, then the coach's (done),
// handling every other datagram meanwhile. False after the coach has
// missed 20 cycles in a row.
bool think() {
  const int kMaxMissedInRow = 20;
  g.done = false;
  send_text(g.game_fd, g.client, "(think)");
  long long from = now_us();
  serve_until(elapsed() + g.opt.synch_wait_ms, true, &g.done);
  long long waited = now_us() - from;
  record("think", "%lld %s", waited, g.done ? "done" : "missed");
  g.synch_cycles++;
  if (g.nwaits < kMaxWaits) g.waits[g.nwaits++] = (int)std::min(waited, 2000000000LL);
  g.longest_wait = std::max(g.longest_wait, waited);
  if (g.done) {
    g.missed_in_row = 0;
    return true;
  }
  g.missed++;
  return ++g.missed_in_row < kMaxMissedInRow;
}

// Lingering after falling silent: what arrives is recorded and not
// answered; with --stranger, a referee message goes to the coach from
// 127.0.0.2 every so many milliseconds.
void linger_after_end() {
  const Options& o = g.opt;
  long long until = elapsed() + o.linger_ms;
  int sent = 0;
  if (o.stranger_ms > 0 && o.linger_ms > 0) {
    for (long long next = elapsed() + o.stranger_ms; next < until; next += o.stranger_ms) {
      serve_until(next, false);
      format_referee(g.match.time, g.match.mode == PM_PlayOn ? "drop_ball" : "play_on", g.out);
      if (sendto(g.flood_fd, g.out.s, g.out.len + 1, 0, (const sockaddr*)&g.client, sizeof g.client) ==
          (ssize_t)(g.out.len + 1))
        sent++;
    }
  }
  if (o.linger_ms > 0) serve_until(until, false);
  if (o.stranger_ms > 0) record("stranger", "%d", sent);
}

void print_summary() {
  const Match& m = g.match;
  int us = g.opt.side, them = 1 - us;
  std::printf("standin summary\n");
  std::printf("  score: %s (%s, coached) %d : %d %s (%s)\n", g.teams.name[us],
              us == 0 ? "left" : "right", m.score[us], m.score[them], g.teams.name[them],
              them == 0 ? "left" : "right");
  std::printf("  protocol version %.2f, %d sights, last cycle %d\n", g.version, g.sights, m.time);
  std::printf("  referee:");
  for (int i = 0; i < g.nevents; i++) std::printf("%s %d %s", i ? "," : "", g.events[i].cycle, g.events[i].word);
  std::printf("\n  player types before kick-off:");
  int before = 0;
  for (int i = 0; i < g.nchanges; i++)
    if (!g.changes[i].sub) {
      std::printf(" %d->%d", g.changes[i].number, g.changes[i].type);
      before++;
    }
  std::printf(" (%d changes)\n", before);
  std::printf("  tired players:");
  for (int i = 0; i < g.ntired; i++)
    std::printf(" %d (cycle %d, recovery %.3f)", g.tired[i].number, g.tired_cycle[i],
                recovery_of_level(g.tired[i].level));
  std::printf("\n  substitutions:");
  int subs = 0;
  for (int i = 0; i < g.nchanges; i++)
    if (g.changes[i].sub) {
      std::printf("%s cycle %d player %d -> type %d", subs ? "," : "", g.changes[i].cycle,
                  g.changes[i].number, g.changes[i].type);
      subs++;
    }
  std::printf("%s\n", subs ? "" : " none");
  std::printf("  refused commands: %d\n", g.refusals_total);
  for (int i = 0; i < g.nrefusals; i++)
    std::printf("    cycle %d %s -> %s\n", g.refusals[i].cycle, g.refusals[i].command, g.refusals[i].answer);
  std::printf("  type notices said: %d\n", g.type_notices);
  std::printf("  world states said: %d (refused %d)\n", g.ws_total, g.ws_refused);
  for (int k = 0; k < g.nws; k++) {
    const WsSaid& w = g.ws[k];
    double worst = 0;
    for (int i = 0; i < w.n; i++)
      worst = std::fmax(worst, std::hypot(w.said[i].x - w.true_x[i], w.said[i].y - w.true_y[i]));
    std::printf("    cycle %d %s%s: %d players, largest error %.2f m\n", w.cycle, kModeNames[w.mode],
                w.refused ? " (refused)" : "", w.n, worst);
    if (k != 0) continue;
    for (int i = 0; i < w.n; i++)
      std::printf("      %s %2d  true (%6.2f, %6.2f)  said (%6.2f, %6.2f)\n", w.said[i].own ? "own" : "opp",
                  w.said[i].number, w.true_x[i], w.true_y[i], w.said[i].x, w.said[i].y);
  }
  if (g.garbage_sent || g.oversize_sent || g.flooded)
    std::printf("  faults sent: %d garbage, %d oversize, %d flooded\n", g.garbage_sent, g.oversize_sent,
                g.flooded ? g.opt.flood : 0);
  if (g.graphic.commands > 0)
    std::printf("  team graphic: %d of the %d tiles taken (%d commands, %d answered ok, %d refused)\n",
                g.graphic.tiles, kGraphicColumns * kGraphicRows, g.graphic.commands, g.graphic.taken,
                g.graphic.refused);
  std::printf("  datagrams at the wrong port: %d\n", g.stray);
  if (g.nclients > 0) {
    std::printf("  player clients:");
    for (int n = 1; n <= kTeamSize; n++)
      if (g.clients[n].taken)
        std::printf(" %d (protocol %.2f, coach language %d..%d, %d says%s)", n, g.clients[n].version,
                    g.clients[n].clang_min, g.clients[n].clang_max, g.clients[n].says, g.clients[n].on ? "" : ", gone");
    std::printf("\n");
  }
  std::printf("  types at the end:");
  for (int n = 1; n <= kTeamSize; n++) std::printf(" %d->%d", n, g.roster.shown(g.opt.side, n));
  std::printf("\n  server's assignment at kick-off:");
  for (int i = 0; i < g.nkickoff; i++) std::printf(" %d->%d", g.kickoff[i].number, g.kickoff[i].type);
  std::printf("%s\n", g.nkickoff ? "" : " none");
  if (g.nreactions > 0) {
    std::sort(g.reactions, g.reactions + g.nreactions);
    std::printf("  reaction to a sight: %d says and changes, median %d us, 99th percentile %d us\n", g.nreactions,
                g.reactions[g.nreactions / 2], g.reactions[(g.nreactions - 1) * 99 / 100]);
  }
  if (g.opt.synch) {
    long long median = 0;
    if (g.nwaits > 0) {
      std::sort(g.waits, g.waits + g.nwaits);
      median = g.waits[g.nwaits / 2];
    }
    std::printf("  synch: %d cycles, %d missed, wait median %lld us, longest %lld us\n", g.synch_cycles,
                g.missed, median, g.longest_wait);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int r = parse_options(argc, argv, g.opt);
  if (r == 1) {
    usage(stdout);
    return 0;
  }
  if (r == 2) {
    usage(stderr);
    return 2;
  }
  g.t0 = now_ms();
  g.game_fd = -1;
  if (g.opt.record) {
    g.record = std::fopen(g.opt.record, "w");
    if (!g.record) {
      std::fprintf(stderr, "standin: cannot write %s: %s\n", g.opt.record, std::strerror(errno));
      return 2;
    }
    setvbuf(g.record, nullptr, _IOLBF, 0);
  }
  LogParams log_params = {{g.opt.ball_decay, g.opt.cycles / 2, g.opt.synch}, g.opt.log_version,
                          g.opt.log_compression};
  if (g.opt.log && !gamelog_open(g.log, g.opt.log, log_params)) {
    std::fprintf(stderr, "standin: cannot write %s\n", g.opt.log);
    return 2;
  }
  g.main_fd = open_udp(g.opt.port);
  if (g.main_fd < 0) {
    std::fprintf(stderr, "standin: cannot listen on port %d: %s\n", g.opt.port, std::strerror(errno));
    return 2;
  }
  g.faults.state = g.opt.seed ^ 0x6661756c74ULL;
  g.flood_fd = -1;
  if (g.opt.flood > 0 || g.opt.stranger_ms > 0) {
    g.flood_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons((unsigned short)local_port(g.main_fd));
    a.sin_addr.s_addr = htonl(0x7f000002);  // 127.0.0.2
    if (g.flood_fd < 0 || bind(g.flood_fd, (sockaddr*)&a, sizeof a) != 0) {
      std::fprintf(stderr, "standin: cannot bind a socket to 127.0.0.2: %s\n", std::strerror(errno));
      return 2;
    }
  }
  std::printf("port %d\n", local_port(g.main_fd));
  g.player_fd = -1;
  if (g.opt.player_port >= 0) {
    g.player_fd = open_udp(g.opt.player_port);
    if (g.player_fd < 0) {
      std::fprintf(stderr, "standin: cannot listen on port %d: %s\n", g.opt.player_port, std::strerror(errno));
      return 2;
    }
    std::printf("player_port %d\n", local_port(g.player_fd));
  }
  std::fflush(stdout);

  // Waiting for the coach's init request.
  long long give_up = g.opt.init_timeout_s > 0 ? (long long)g.opt.init_timeout_s * 1000 : -1;
  serve_until(give_up, true, &g.connected);
  if (!g.connected) {
    std::fprintf(stderr, "standin: no coach connected within %d s\n", g.opt.init_timeout_s);
    return 1;
  }

  // The match begins with the coach's (eye on), or a second after the init
  // request when none comes.
  long long start = elapsed() + 1000;
  serve_until(start, true, &g.eye);
  // One sight per step; what the coach answers to the last one is still
  // taken during the step after it.
  // In synch mode a cycle with a sight ends when the coach's (done) comes.
  long long next = elapsed();
  bool waiting_too_long = false;
  for (;;) {
    serve_until(next, true);
    if (g.match.finished) break;
    if (g.opt.silent_at > 0 && g.match.time >= g.opt.silent_at) break;
    sync_bodies();
    g.match.step();
    assign_at_kick_off(true);
    send_tick();
    send_faults();
    if (g.opt.synch && g.eye) {
      if (!think()) {
        waiting_too_long = true;
        break;
      }
      next = elapsed();
    } else {
      next += g.opt.step_ms;
    }
  }

  if (g.opt.record_frames && g.opt.log)
    record("frame_end", "%d %d", g.match.score[0], g.match.score[1]);
  record("end", "%d %d", g.match.score[0], g.match.score[1]);
  if (waiting_too_long)
    std::fprintf(stderr, "Waiting too long for clients! Exiting\n");
  else
    linger_after_end();
  bool log_ok = gamelog_close(g.log, g.match, g.teams);
  if (!log_ok) std::fprintf(stderr, "standin: writing the game log failed\n");
  if (g.opt.write_graphic && !write_graphic(g.graphic, g.opt.write_graphic)) {
    std::fprintf(stderr, "standin: cannot write %s\n", g.opt.write_graphic);
    log_ok = false;
  }
  if (g.record) std::fclose(g.record);
  if (g.opt.summary) print_summary();
  if (waiting_too_long) return 3;
  return log_ok ? 0 : 2;
}
