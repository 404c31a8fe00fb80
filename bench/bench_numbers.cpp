// The number reader alone, on real input: every number of the real sights
// of a whole game (tests/fixtures/match.log) and of a text game log, in
// the order they come, one blank between them. The reader of today
// (old_reader.h), the new one, fast_float's from_chars given the end of the
// text (its best case) and the C library, in the same run.
#include <benchmark/benchmark.h>

#include <fast_float/fast_float.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/old_reader.h"
#include "utils/utils.h"

namespace {

// The numbers of the file's lines that start with prefix, as they stand in
// the text (a number starts at a digit, or at a '-' or '.' before one,
// after a character that is neither a letter nor a digit).
struct Numbers {
  std::vector<char> text;  // the numbers, one blank apart, and a zero
  size_t count = 0;
};

bool StartsNumber(const std::string& line, size_t i) {
  unsigned char c = (unsigned char)line[i];
  unsigned char next = i + 1 < line.size() ? (unsigned char)line[i + 1] : 0;
  unsigned char before = i > 0 ? (unsigned char)line[i - 1] : ' ';
  if (isalnum(before) || before == '.' || before == '-' || before == '_') return false;
  return isdigit(c) || ((c == '-' || c == '.') && (isdigit(next) || next == '.'));
}

const Numbers& Load(const char* file, const char* prefix) {
  static Numbers loaded[4];
  static const char* names[4];
  for (int i = 0; i < 4; i++) {
    if (names[i] == file) return loaded[i];
    if (names[i] != nullptr) continue;
    names[i] = file;
    std::ifstream in(std::string(FIXTURES_DIR) + "/" + file, std::ios::binary);
    std::string all;
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, strlen(prefix), prefix) != 0) continue;
      for (size_t k = 0; k < line.size(); k++) {
        if (!StartsNumber(line, k)) continue;
        size_t end = k + 1;
        while (end < line.size() && (isdigit((unsigned char)line[end]) || strchr(".-+eE", line[end]))) end++;
        all.append(line, k, end - k);
        all += ' ';
        loaded[i].count++;
        k = end;
      }
    }
    loaded[i].text.assign(all.begin(), all.end());
    loaded[i].text.push_back('\0');
    return loaded[i];
  }
  return loaded[0];
}

const Numbers& Sights() { return Load("match.log", "(see_global"); }
const Numbers& ShowLines() { return Load("logs/v6.rcg", "(show"); }

enum Reader { kOld, kNew, kFastFloat, kLibc };

template <typename T>
T ReadOne(Reader reader, char** cursor, const char* end) {
  switch (reader) {
    case kOld:
      if (sizeof(T) == sizeof(float)) return (T)old_reader::get_float(cursor);
      return (T)old_reader::get_double(cursor);
    case kNew:
      if (sizeof(T) == sizeof(float)) return (T)get_float(cursor);
      return (T)get_double(cursor);
    case kFastFloat: {
      T value = 0;
      while (**cursor == ' ') ++*cursor;
      *cursor = const_cast<char*>(fast_float::from_chars(*cursor, end, value).ptr);
      return value;
    }
    case kLibc:
      if (sizeof(T) == sizeof(float)) return (T)strtof(*cursor, cursor);
      return (T)strtod(*cursor, cursor);
  }
  return 0;
}

template <typename T>
void Read(benchmark::State& state, const Numbers& numbers, Reader reader) {
  if (numbers.count == 0) {
    state.SkipWithError("fixture missing");
    return;
  }
  std::vector<char> text = numbers.text;
  const char* end = text.data() + text.size() - 1;
  for (auto _ : state) {
    char* cursor = text.data();
    T sum = 0;
    for (size_t i = 0; i < numbers.count; i++) sum += ReadOne<T>(reader, &cursor, end);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed((int64_t)(numbers.count * state.iterations()));
  state.SetBytesProcessed((int64_t)(text.size() * state.iterations()));
}

void SightFloats(benchmark::State& state, Reader reader) { Read<float>(state, Sights(), reader); }
void ShowFloats(benchmark::State& state, Reader reader) { Read<float>(state, ShowLines(), reader); }
void SightDoubles(benchmark::State& state, Reader reader) { Read<double>(state, Sights(), reader); }

BENCHMARK_CAPTURE(SightFloats, old, kOld);
BENCHMARK_CAPTURE(SightFloats, new, kNew);
BENCHMARK_CAPTURE(SightFloats, fast_float, kFastFloat);
BENCHMARK_CAPTURE(SightFloats, strtof, kLibc);
BENCHMARK_CAPTURE(ShowFloats, old, kOld);
BENCHMARK_CAPTURE(ShowFloats, new, kNew);
BENCHMARK_CAPTURE(ShowFloats, fast_float, kFastFloat);
BENCHMARK_CAPTURE(SightDoubles, old, kOld);
BENCHMARK_CAPTURE(SightDoubles, new, kNew);
BENCHMARK_CAPTURE(SightDoubles, fast_float, kFastFloat);
BENCHMARK_CAPTURE(SightDoubles, strtod, kLibc);

// The text logs' strict reader on the numbers of the show lines.
void ShowScanReal(benchmark::State& state, bool old) {
  const Numbers& numbers = ShowLines();
  std::vector<char> text = numbers.text;
  for (auto _ : state) {
    char* cursor = text.data();
    double sum = 0, value = 0;
    for (size_t i = 0; i < numbers.count; i++) {
      if (old ? old_reader::scan_real(&cursor, &value) : scan_real(&cursor, &value)) sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed((int64_t)(numbers.count * state.iterations()));
}
BENCHMARK_CAPTURE(ShowScanReal, old, true);
BENCHMARK_CAPTURE(ShowScanReal, new, false);

// Numbers that no quick way proves (17 significant digits, exponents up to
// 300): where the exact converter does the work, fast_float against the C
// library's strtod.
const Numbers& Hard() {
  static Numbers hard;
  if (hard.count == 0) {
    std::string all;
    unsigned long long seed = 88172645463325252ULL;
    char buf[40];
    for (int i = 0; i < 100000; i++) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      double mantissa = 1 + (double)(seed >> 11) / 9007199254740992.0;
      int exp = (int)(seed % 600) - 300;
      snprintf(buf, sizeof buf, "%.17ge%d ", mantissa, exp);
      all += buf;
      hard.count++;
    }
    hard.text.assign(all.begin(), all.end());
    hard.text.push_back('\0');
  }
  return hard;
}
void HardDoubles(benchmark::State& state, Reader reader) { Read<double>(state, Hard(), reader); }
BENCHMARK_CAPTURE(HardDoubles, new, kNew);
BENCHMARK_CAPTURE(HardDoubles, fast_float, kFastFloat);
BENCHMARK_CAPTURE(HardDoubles, strtod, kLibc);

}  // namespace
