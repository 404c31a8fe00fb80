// Replay speed: a generated 6000-frame version 2 game log read into the
// world model, in frames per second.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "options/Memory.h"
#include "replay/logfile.h"

namespace {

const int kFrames = 6000;

int16_t Net(int value) {
  uint16_t raw = htons((uint16_t)value);
  int16_t field;
  memcpy(&field, &raw, sizeof field);
  return field;
}

void SetObject(pos_t* object, int side, int unum, float x, float y, int angle) {
  object->enable = Net(side != 0 ? 1 : 0);
  object->side = Net(side);
  object->unum = Net(unum);
  object->angle = Net(angle);
  object->x = Net((int)lround(x * 16));
  object->y = Net((int)lround(y * 16));
}

// The ball and 22 players moving on circles, with a referee message every
// 100 frames, as the server records them.
void WriteLog(FILE* out) {
  fwrite("ULG\x02", 1, 4, out);
  dispinfo_t record;
  memset(&record, 0, sizeof record);
  showinfo_t& show = record.body.show;
  show.pmode = PM_Play_On;
  snprintf(show.left_name, sizeof show.left_name, "%s", "Vantorella");
  snprintf(show.right_name, sizeof show.right_name, "%s", "Opponents");
  const char message[] = "(referee play_on)";
  for (int t = 1; t <= kFrames; t++) {
    float phase = t * 0.02f;
    SetObject(&show.pos[0], 0, 0, 30 * std::cos(phase), 20 * std::sin(phase), 0);
    for (int i = 1; i <= LOG_PLAYERS; i++) {
      int side = i <= 11 ? 1 : -1;
      float centre = side * (i % 11) * 4.0f;
      SetObject(&show.pos[i], side, (i - 1) % 11 + 1, centre + 5 * std::cos(phase + i), 3 * std::sin(phase * i), t % 360 - 180);
    }
    show.time = htons((uint16_t)t);
    int16_t mode = Net(SHOW_MODE);
    fwrite(&mode, sizeof mode, 1, out);
    fwrite(&show, sizeof show, 1, out);
    if (t % 100 == 0) {
      int16_t header[3] = {Net(MSG_MODE), Net(0), Net((int)sizeof message)};
      fwrite(header, sizeof header, 1, out);
      fwrite(message, sizeof message, 1, out);
    }
  }
}

void BM_ReplayLog(benchmark::State& state) {
  char path[] = "/tmp/bench_replay_XXXXXX";
  int fd = mkstemp(path);
  FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (out == nullptr) {
    state.SkipWithError("cannot write the log");
    return;
  }
  WriteLog(out);
  fclose(out);
  if (Mem == nullptr) {
    char program[] = "coach";
    char* argv[] = {program, nullptr};
    NewMemory()->GetOptions(1, argv);
    Mem->Initialize();
  }

  static dispinfo_t record;
  int64_t frames = 0;
  for (auto _ : state) {
    RecVersion version;
    FILE* file = OpenLogFileForRead(path, &version);
    if (file == nullptr) {
      state.SkipWithError("cannot read the log");
      break;
    }
    while (ReadLog(file, &record, version)) frames += IncorporateDispInfo(&record, Mem) == SHOW_MODE;
    fclose(file);
  }
  unlink(path);
  if (frames != (int64_t)kFrames * state.iterations()) state.SkipWithError("the log did not replay whole");
  state.counters["frames_per_second"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ReplayLog)->Unit(benchmark::kMillisecond);
