// Replay of a game log recorded by the soccer simulation server: every show
// frame of the log begins a cycle of the world model.
#include "replay/logfile.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstring>

#include "options/Memory.h"

// Records are read straight from the file, so their layout is the file's.
static_assert(sizeof(pos_t) == 12, "pos_t is six 16-bit fields");
static_assert(offsetof(showinfo_t, left_name) == 2, "show frame layout");
static_assert(offsetof(showinfo_t, left_score) == 18, "show frame layout");
static_assert(offsetof(showinfo_t, right_name) == 20, "show frame layout");
static_assert(offsetof(showinfo_t, right_score) == 36, "show frame layout");
static_assert(offsetof(showinfo_t, pos) == 38, "show frame layout");
static_assert(offsetof(showinfo_t, time) == 314, "show frame layout");
static_assert(sizeof(showinfo_t) == 316, "show frame body is 316 bytes");
static_assert(offsetof(msginfo_t, message) == 2, "message layout");
static_assert(sizeof(msginfo_t) == 2 + MAX_LOG_MESSAGE, "message layout");
static_assert(offsetof(dispinfo_t, body) == 2, "the body follows the mode");
static_assert(sizeof(dispinfo_t) == 2052, "a record is 2052 bytes");

// The stream buffer of the log being read; one log is read at a time.
static char log_buffer[1 << 18];

// A 16-bit field stored in network order, as a signed number.
static int16_t NetShort(int16_t field) {
  uint16_t raw;
  memcpy(&raw, &field, sizeof raw);
  raw = ntohs(raw);
  int16_t value;
  memcpy(&value, &raw, sizeof value);
  return value;
}

// Two bytes as a signed 16-bit number, high byte first.
static int16_t BytesToShort(unsigned char high, unsigned char low) {
  uint16_t raw = (uint16_t)(high << 8 | low);
  int16_t value;
  memcpy(&value, &raw, sizeof value);
  return value;
}

static bool MessageLengthFits(int length) { return length >= 0 && length <= MAX_LOG_MESSAGE; }

// Servers write the length in network order; the oldest ones wrote it
// little-endian, which is taken when only that reading fits. -1 when
// neither fits.
static int MessageLength(int16_t field) {
  unsigned char bytes[2];
  memcpy(bytes, &field, sizeof bytes);
  int big = BytesToShort(bytes[0], bytes[1]);
  if (MessageLengthFits(big)) return big;
  int little = BytesToShort(bytes[1], bytes[0]);
  if (MessageLengthFits(little)) return little;
  my_error("logfile message length too large %d", big);
  return -1;
}

// Reads a 16-bit field as it stands in the file; false at the end of the
// file. Two getc calls cost far less than an fread of two bytes, which
// counts in a replay of millions of records.
static bool ReadField(FILE* file, int16_t* field) {
  int high = getc_unlocked(file);
  int low = getc_unlocked(file);
  if (high == EOF || low == EOF) return false;
  unsigned char bytes[2] = {(unsigned char)high, (unsigned char)low};
  memcpy(field, bytes, sizeof bytes);
  return true;
}

FILE* OpenLogFileForRead(const char* path, RecVersion* version) {
  if (path == nullptr || path[0] == '\0') {
    my_error("No logfile specified");
    return nullptr;
  }
  FILE* file = fopen(path, "rb");
  if (file == nullptr) {
    my_error("Can't open log file %s", path);
    return nullptr;
  }
  setvbuf(file, log_buffer, _IOFBF, sizeof log_buffer);
  *version = 1;
  unsigned char header[4];
  if (fread(header, 1, sizeof header, file) != sizeof header) {
    fclose(file);
    my_error("Can't open log file %s", path);
    return nullptr;
  }
  if (header[0] == 'U' && header[1] == 'L' && header[2] == 'G') {
    // The version byte is signed.
    *version = header[3] < 128 ? header[3] : header[3] - 256;
  } else if (fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    my_error("Can't open log file %s", path);
    return nullptr;
  }
  return file;
}

int ReadLog(FILE* file, dispinfo_t* record, RecVersion version) {
  if (version == 1) return fread(record, sizeof *record, 1, file) == 1;
  if (version != 2) {
    my_error("Bad version for logfile: %d", version);
    return 0;
  }
  if (!ReadField(file, &record->mode)) return 0;
  int mode = NetShort(record->mode);
  if (mode == SHOW_MODE) return fread(&record->body.show, sizeof record->body.show, 1, file) == 1;
  if (mode != MSG_MODE) {
    my_error("Bad mode in logfile: %d", mode);
    return 0;
  }
  int16_t length_field;
  if (!ReadField(file, &record->body.msg.board) || !ReadField(file, &length_field)) return 0;
  int length = MessageLength(length_field);
  if (length < 0) return 0;
  return fread(record->body.msg.message, 1, length, file) == (size_t)length;
}

pos_t* ConvertPosTByteOrder(const pos_t& object) {
  static pos_t converted;
  converted.enable = NetShort(object.enable);
  converted.side = NetShort(object.side);
  converted.unum = NetShort(object.unum);
  converted.angle = NetShort(object.angle);
  converted.x = NetShort(object.x);
  converted.y = NetShort(object.y);
  return &converted;
}

// Today's server has more play modes than the coach knows; those are kept
// as they are (0..255) and name no mode.
static PlayMode FramePlayMode(char byte) { return (PlayMode)(unsigned char)byte; }

// A name fills all 16 bytes of the frame, without a terminating zero, when
// it is 16 characters long.
static void LearnTeamName(char* name, size_t size, const char* frame_name) {
  if (name[0] != '\0') return;
  size_t length = strnlen(frame_name, 16);
  if (length >= size) length = size - 1;
  memcpy(name, frame_name, length);
  name[length] = '\0';
}

// The stored position is in sixteenths of a metre.
static Vector FramePosition(const pos_t& object) {
  return Vector((float)(object.x * 0.0625), (float)(object.y * 0.0625));
}

int IncorporateDispInfo(dispinfo_t* record, PositionInfo* memory) {
  int mode = NetShort(record->mode);
  if (mode == MSG_MODE) return MSG_MODE;
  if (mode != SHOW_MODE) {
    my_error("Bad mode in pBuf: %d", mode);
    return 0;
  }
  const showinfo_t& show = record->body.show;
  memory->play_mode = FramePlayMode(show.pmode);
  memory->BeginNewCycle(ntohs(show.time));
  LearnTeamName(memory->left_team_name, sizeof memory->left_team_name, show.left_name);
  LearnTeamName(memory->right_team_name, sizeof memory->right_team_name, show.right_name);

  // The cycle before this one, looked up once for the ball and all players.
  CycleInfo* before = memory->GetBackInfo(1);
  Vector ball = FramePosition(*ConvertPosTByteOrder(show.pos[0]));
  Vector ball_vel;
  if (before != nullptr) ball_vel = (ball - before->ball.pos) * memory->ball_decay;
  memory->SetBallInfo(ball, ball_vel);

  for (int i = 1; i <= LOG_PLAYERS; i++) {
    const pos_t object = *ConvertPosTByteOrder(show.pos[i]);
    if (object.side == 0) continue;
    TeamSide side = object.side == 1 ? TS_Left : TS_Right;
    Vector pos = FramePosition(object);
    Vector vel;
    PlayerInfo* prev = before != nullptr ? before->GetPlayer(side, object.unum) : nullptr;
    if (prev != nullptr && prev->side != TS_None) vel = (pos - prev->pos) * memory->player_decay;
    memory->SetPlayerInfo(side, object.unum, pos, vel, (float)object.angle, 0);
  }
  return SHOW_MODE;
}

int AnalyzeLogLoop() {
  if (Mem->cycles_to_store < 2) {
    my_error("Need to store at least 2 cycles to analyze log files");
    return ES_Setup;
  }
  if (!Mem->Initialize()) {
    my_error("Memory failed to initialize");
    return ES_Setup;
  }
  // Every frame of a log carries its play mode.
  Mem->mode_known = TRUE;
  printf("Coach started, analyzing log file '%s'\n", Mem->log_fn);
  RecVersion version;
  FILE* file = OpenLogFileForRead(Mem->log_fn, &version);
  if (file == nullptr) {
    my_error("Could not open log file");
    return ES_BadLog;
  }
  static dispinfo_t record;
  while (!Mem->shutdown && ReadLog(file, &record, version)) IncorporateDispInfo(&record, Mem);
  // A record cut short by the end of the file ends the replay; anything
  // else that stopped it was a fault of the file, reported where found.
  bool whole = Mem->shutdown || (feof(file) && !ferror(file));
  fclose(file);
  return whole ? ES_Ok : ES_BadLog;
}
