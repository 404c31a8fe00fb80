// Replay speed on the real game logs of today's server (tests/fixtures/
// logs): every format, from memory and from disk, in frames and bytes per
// second. "Read" counts the reader alone (the frames handed to a sink that
// keeps nothing); "Replay" puts every frame into the world model with the
// coach's per-cycle work, as the program's replay does. The bytes are
// those of the file as stored (compressed for the .gz). "Frames" replays
// from memory and times every frame: from one frame's arrival at the
// sink to the next, its reading and the world's update; median and 99th
// percentile (two clock readings a frame included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_common.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

namespace {

LogInput input;

std::string Path(const char* name) { return std::string(FIXTURES_DIR) + "/logs/" + name; }

// The bytes of the fixture; a name ending in ":inflated" names the
// inflated bytes of a compressed one (the same game uncompressed).
const std::string& Bytes(const char* name) {
  static std::string loaded[16];
  static const char* names[16];
  for (int i = 0; i < 16; i++) {
    if (names[i] == name) return loaded[i];
    if (names[i] != nullptr) continue;
    names[i] = name;
    std::string file = name;
    size_t colon = file.find(':');
    std::ifstream in(Path(file.substr(0, colon).c_str()), std::ios::binary);
    loaded[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (colon != std::string::npos) {
      std::string packed = loaded[i];
      loaded[i].clear();
      OpenLogMemory(&input, packed.data(), packed.size());
      while (FillLog(&input, 1) > 0) {
        loaded[i].append(reinterpret_cast<const char*>(input.data), input.length);
        ConsumeLog(&input, input.length);
      }
      CloseLogInput(&input);
    }
    return loaded[i];
  }
  return loaded[0];
}

bool Count(void* context, const ReplayFrame&) {
  ++*static_cast<long long*>(context);
  return true;
}
bool Ignore(void*, int, int, const char*, size_t) { return true; }

// The replay's sink with a clock on its frames.
struct TimedSink {
  LogSink inner;
  std::chrono::steady_clock::time_point last;
  bool started;
  std::vector<double> frame_us;
};

bool TimedFrame(void* context, const ReplayFrame& frame) {
  TimedSink* t = static_cast<TimedSink*>(context);
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  if (t->started) t->frame_us.push_back(std::chrono::duration<double, std::micro>(now - t->last).count());
  t->started = true;
  t->last = now;
  return t->inner.frame(t->inner.context, frame);
}

bool TimedMessage(void* context, int time, int board, const char* text, size_t length) {
  TimedSink* t = static_cast<TimedSink*>(context);
  return t->inner.message(t->inner.context, time, board, text, length);
}

bool TimedParams(void* context, const ParamValues& values) {
  TimedSink* t = static_cast<TimedSink*>(context);
  return SinkParams(t->inner, values);
}

// One whole log per iteration.
void Run(benchmark::State& state, const char* name, bool from_memory, bool replay, bool timed = false) {
  static bool ready = false;
  if (!ready) {
    QuietCoach();
    Mem->analyze_log = TRUE;
    Mem->mode_known = TRUE;
    ready = true;
  }
  const std::string& bytes = Bytes(name);
  if (bytes.empty() || (!from_memory && strchr(name, ':') != nullptr)) {
    state.SkipWithError("fixture missing");
    return;
  }
  long long frames = 0;
  static TimedSink timed_sink;
  timed_sink.frame_us.clear();
  timed_sink.frame_us.reserve(1 << 16);
  for (auto _ : state) {
    if (from_memory) {
      OpenLogMemory(&input, bytes.data(), bytes.size());
    } else if (!OpenLogInput(&input, Path(name).c_str())) {
      state.SkipWithError("cannot open");
      return;
    }
    LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
    // A replay as the coach runs it: frames, referee words and analysis.
    LogSink count = {&frames, Count, Ignore, nullptr};
    timed_sink.inner = ReplaySink(Mem);
    timed_sink.started = false;
    LogSink clocked = {&timed_sink, TimedFrame, TimedMessage, TimedParams};
    int before = Mem->analysis.frames;
    ReadLogRecords(&input, format, timed ? clocked : replay ? ReplaySink(Mem) : count);
    if (replay) frames += Mem->analysis.frames - before;
    CloseLogInput(&input);
  }
  state.SetItemsProcessed(frames);
  state.SetBytesProcessed((int64_t)(bytes.size() * state.iterations()));
  if (timed) {
    state.counters["frame_median_us"] = Percentile(timed_sink.frame_us, 0.5);
    state.counters["frame_p99_us"] = Percentile(timed_sink.frame_us, 0.99);
  }
}

#define REPLAY_BENCHMARKS(id, file)                                  \
  BENCHMARK_CAPTURE(Run, Read_##id##_memory, file, true, false)     \
      ->Unit(benchmark::kMillisecond);                                \
  BENCHMARK_CAPTURE(Run, Replay_##id##_memory, file, true, true)    \
      ->Unit(benchmark::kMillisecond);                                \
  BENCHMARK_CAPTURE(Run, Replay_##id##_disk, file, false, true)     \
      ->Unit(benchmark::kMillisecond);                                \
  BENCHMARK_CAPTURE(Run, Frames_##id##_memory, file, true, true, true) \
      ->Unit(benchmark::kMillisecond)

REPLAY_BENCHMARKS(v2, "v2.rcg");
REPLAY_BENCHMARKS(v3, "v3.rcg");
REPLAY_BENCHMARKS(v4, "v4.rcg");
REPLAY_BENCHMARKS(v5, "v5.rcg");
REPLAY_BENCHMARKS(v6, "v6.rcg");
REPLAY_BENCHMARKS(v6_gz, "v6.rcg.gz");
// The game of v6.rcg.gz uncompressed, from memory: what the compressed
// file's speed compares with.
BENCHMARK_CAPTURE(Run, Read_v6_gz_inflated_memory, "v6.rcg.gz:inflated", true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Replay_v6_gz_inflated_memory, "v6.rcg.gz:inflated", true, true)
    ->Unit(benchmark::kMillisecond);
REPLAY_BENCHMARKS(json, "json.rcg");

}  // namespace
