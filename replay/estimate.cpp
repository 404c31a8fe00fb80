// What a log without parameter records (versions 1 and 2) still tells of
// the server's parameters: the ball's decay from the frames in which it
// rolls free, the half's length from the play modes and the time. Read in
// a pass before the replay, so that the replay uses them from its start.
#include <cmath>
#include <cstring>

#include "coach/MemCoach.h"
#include "core/playmode.h"
#include "parse/paramtable.h"
#include "replay/loginput.h"
#include "replay/logfile.h"

namespace {

// Ratios of one cycle's travel to the one before, in steps of 1/1000
// from 0.5 to 1.
#define DECAY_BINS 500
// Travel shorter than this is too coarse in sixteenths of a metre.
const float kMinTravel = 1.0f;

struct Estimator {
  int bins[DECAY_BINS];
  int samples;
  Vector ball[2];  // the ball in the two frames before
  int time[2];
  int frames;  // frames of play_on in a row, up to 2
  int half_end;
  int time_over;
  int last_mode;
  int state_kicks;  // players' states with the kick bit
};

bool EstimateFrame(void* context, const ReplayFrame& frame) {
  Estimator* e = static_cast<Estimator*>(context);
  if (frame.play_mode != e->last_mode) {
    if (frame.play_mode == PM_First_Half_Over && e->half_end == 0) e->half_end = frame.time;
    if (frame.play_mode == PM_Time_Over && e->time_over == 0) e->time_over = frame.time;
    e->last_mode = frame.play_mode;
  }
  for (const ReplayPlayer& p : frame.players)
    if (p.present && (p.state & LOG_STATE_KICK)) e->state_kicks++;
  bool follows = e->frames > 0 && frame.time == e->time[1] + 1;
  if (frame.play_mode != PM_Play_On || !follows) e->frames = 0;
  if (frame.play_mode != PM_Play_On) return true;
  if (e->frames == 2) {
    Vector before = e->ball[1] - e->ball[0];
    Vector now = frame.ball_pos - e->ball[1];
    float b = before.mod(), n = now.mod();
    // Rolling on: the same direction, shorter, and far enough to measure.
    if (b >= kMinTravel && n > 0 && (before.x * now.x + before.y * now.y) > 0.999f * b * n) {
      int bin = (int)std::lround((n / b - 0.5f) * 1000.0f);
      if (bin >= 0 && bin < DECAY_BINS) {
        e->bins[bin]++;
        e->samples++;
      }
    }
  }
  e->ball[0] = e->ball[1];
  e->time[0] = e->time[1];
  e->ball[1] = frame.ball_pos;
  e->time[1] = frame.time;
  if (e->frames < 2) e->frames++;
  return true;
}

bool EstimateMessage(void*, int, int, const char*, size_t) { return true; }

// The median of the ratios: kicks and bounces are few among them.
float MedianDecay(const Estimator& e) {
  int seen = 0;
  for (int i = 0; i < DECAY_BINS; i++) {
    seen += e.bins[i];
    if (2 * seen >= e.samples) return 0.5f + (float)i / 1000.0f;
  }
  return 0;
}

// Enough free rolls for the median to stand (a 300-cycle game has about
// 40, a 1200-cycle one about 240).
const int kMinSamples = 20;

LogInput input;  // large: not on the stack
Estimator estimator;

}  // namespace

void PrepareReplay(const char* path, CoachInfo* coach) {
  if (!OpenLogInput(&input, path)) return;
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  if (format != LF_V1 && format != LF_V2) {
    CloseLogInput(&input);
    return;
  }
  estimator = Estimator();
  input.quiet = true;
  estimator.last_mode = -1;
  LogSink sink = {&estimator, EstimateFrame, EstimateMessage, nullptr};
  ReadLogRecords(&input, format, sink);
  CloseLogInput(&input);
  coach->analysis.kicks_in_state = estimator.state_kicks > 0;

  ParamValues values;
  BeginParams(&values, PK_Server);
  values.source = PS_Estimated;
  values.half_time_in_cycles = true;
  if (estimator.samples >= kMinSamples) TakeParam(&values, "ball_decay", strlen("ball_decay"), MedianDecay(estimator));
  // The first half ends at half_time; a game without one ends at
  // time_over after its normal halves.
  int halves = coach->rules.nr_normal_halfs > 0 ? coach->rules.nr_normal_halfs : 2;
  int half = estimator.half_end > 0    ? estimator.half_end
             : estimator.time_over > 0 ? estimator.time_over / halves
                                       : 0;
  if (half > 0) TakeParam(&values, "half_time", strlen("half_time"), half);
  ApplyParams(values, coach);
}
