// Cost of the preference store at the end of a frame and on a read, with a real file in a
// scratch directory (set TMPDIR to measure another disk).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/pref_store.h"
#include "game/shell/keys.h"

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mh-bench-prefs-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file() const { return path_ + "/prefs.db"; }

 private:
  std::string path_;
};

// A save the size of a played game: the 123 video counters plus ten keys for each of 41 trucks.
void fillLikeAPlayedGame(mh::PrefStore& store) {
  for (int k = 0; k <= 40; ++k) {
    store.setInt(game::carKey("Watchavideo", k), 5);
    store.setInt(game::carKey("WatchaTyrevideo", k), 2);
    store.setInt(game::carKey("WatchaWinchvideo", k), 2);
    store.setInt(game::carKey("Car", k), k == 0);
    store.setInt(game::carKey("CarTuning", k), k == 0);
    store.setInt(game::carKey("CarWinch", k), 0);
    store.setInt(game::carKey("CAR", k, "Upgrade"), 0);
    for (const char* stat : {"Acceleration", "damage", "fuel", "speed"})
      store.setFloat(game::carKey("CAR", k, stat), 0.1f + 0.05f * static_cast<float>(k));
  }
  store.setInt("TotalCoinsGame", 1500);
  store.setFloat("Soundvolume", 1.0f);
  store.setString("CarName", "Hauler");
  store.commit();
}

// Components rewrite values they already hold every frame; the commit must find nothing to do.
void BM_ThousandUnchangedWritesThenCommit(benchmark::State& state) {
  ScratchDir dir;
  mh::PrefStore store(dir.file());
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back("key" + std::to_string(i));
  for (int i = 0; i < 1000; ++i) store.setInt(keys[i], i);
  store.commit();
  const std::size_t before = store.commitCount();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) store.setInt(keys[i], i);
    store.commit();
  }
  if (store.commitCount() != before) state.SkipWithError("an unchanged frame reached the disk");
}
BENCHMARK(BM_ThousandUnchangedWritesThenCommit);

// The usual busy frame: the volume slider being dragged, one key changed per frame.
void BM_OneChangedKeyThenCommit(benchmark::State& state) {
  ScratchDir dir;
  mh::PrefStore store(dir.file());
  fillLikeAPlayedGame(store);
  float volume = 0.0f;
  for (auto _ : state) {
    volume = volume >= 1.0f ? 0.0f : volume + 1.0f / 1024.0f;
    store.setFloat("Soundvolume", volume);
    store.commit();
  }
  if (store.dirty()) state.SkipWithError("commit failed");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_OneChangedKeyThenCommit);

// The heaviest frame the game has: first launch writes all 123 video counters at once.
void BM_FirstLaunchCountersThenCommit(benchmark::State& state) {
  ScratchDir dir;
  mh::PrefStore store(dir.file());
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int k = 0; k <= 40; ++k) {
      store.setInt(game::carKey("Watchavideo", k), round + (k == 1 ? 10 : 5));
      store.setInt(game::carKey("WatchaTyrevideo", k), round + 2);
      store.setInt(game::carKey("WatchaWinchvideo", k), round + 2);
    }
    store.commit();
  }
  if (store.dirty()) state.SkipWithError("commit failed");
}
BENCHMARK(BM_FirstLaunchCountersThenCommit);

// Arg 1: with the game's key catalogue checking each read, as in the game; 0: without.
void catalogueFor(const benchmark::State& state, mh::PrefStore& store) {
  store.setCatalogue(state.range(0) ? &game::keys::typeOf : nullptr);
}

void BM_ReadInt(benchmark::State& state) {
  mh::PrefStore store;
  catalogueFor(state, store);
  fillLikeAPlayedGame(store);
  const std::string key = game::carKey("CAR", 12, "Upgrade");
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt(key));
}
BENCHMARK(BM_ReadInt)->ArgName("catalogue")->Arg(0)->Arg(1);

// Reading a key by building it first, as components do ("Car" + index each time).
void BM_BuildKeyAndReadInt(benchmark::State& state) {
  mh::PrefStore store;
  catalogueFor(state, store);
  fillLikeAPlayedGame(store);
  int k = 0;
  for (auto _ : state) {
    k = k == 40 ? 0 : k + 1;
    benchmark::DoNotOptimize(store.getInt(game::carKey("Car", k)));
  }
}
BENCHMARK(BM_BuildKeyAndReadInt)->ArgName("catalogue")->Arg(0)->Arg(1);

void BM_ReadString(benchmark::State& state) {
  mh::PrefStore store;
  fillLikeAPlayedGame(store);
  const std::string key = "CarName";
  for (auto _ : state) benchmark::DoNotOptimize(store.getString(key));
}
BENCHMARK(BM_ReadString);

// Start-up: opening and reading a played game's save.
void BM_OpenPlayedSave(benchmark::State& state) {
  ScratchDir dir;
  {
    mh::PrefStore store(dir.file());
    fillLikeAPlayedGame(store);
  }
  for (auto _ : state) {
    mh::PrefStore store(dir.file());
    benchmark::DoNotOptimize(store.size());
  }
}
BENCHMARK(BM_OpenPlayedSave);

}  // namespace

BENCHMARK_MAIN();
