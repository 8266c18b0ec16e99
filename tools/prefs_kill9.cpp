// Helper of scripts/kill9-trials.sh: a game that writes preferences every frame until it is
// killed, and the check that reopens the store afterwards.
//
//   korvadine_prefs_kill9 write <data> <content> <writes-per-frame>
//     Frame n stores n under "frame" and each of the counters, and the text "frame n"; after the
//     frame (whose end commits it) it prints "committed n". Runs until killed.
//   korvadine_prefs_kill9 check <data> <writes-per-frame> <last-acknowledged>
//     Exit 0 when the store holds a whole frame no older than the last acknowledged one (nor more
//     than one newer: a frame may commit just before its line is printed); 1 when an
//     acknowledged frame was lost; 2 when a frame is torn (its values disagree); 3 on errors.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/device/prefs_store.h"
#include "engine/runtime.h"

namespace {

std::string Counter(int i) { return "counter" + std::to_string(i); }

int Write(const char* data, const char* content, int writes) {
  engine::RuntimeConfig config;
  config.dataFolder = data;
  config.contentRoot = content;
  config.logToConsole = false;
  engine::Runtime rt(config);
  engine::PrefsStore& prefs = rt.prefs();
  for (int frame = prefs.GetInt("frame") + 1;; ++frame) {
    for (int i = 0; i < writes; ++i) prefs.SetInt(Counter(i), frame);
    prefs.SetString("note", "frame " + std::to_string(frame));
    prefs.SetInt("frame", frame);
    rt.Step();
    std::printf("committed %d\n", frame);
    std::fflush(stdout);
  }
}

int Check(const char* data, int writes, int acknowledged) {
  const engine::PrefsStore prefs(data, engine::PrefsAccess::ReadOnly);
  const int frame = prefs.GetInt("frame");
  if (frame < acknowledged) {
    std::printf("lost: frame %d acknowledged, store holds %d\n", acknowledged, frame);
    return 1;
  }
  if (frame > acknowledged + 1) {
    std::printf("torn: store holds frame %d, never written after %d\n", frame, acknowledged);
    return 2;
  }
  bool whole = frame == 0 || prefs.GetString("note") == "frame " + std::to_string(frame);
  for (int i = 0; i < writes && frame > 0; ++i) whole = whole && prefs.GetInt(Counter(i), -1) == frame;
  if (!whole) {
    std::printf("torn: frame %d is not whole\n", frame);
    return 2;
  }
  std::printf("ok %d\n", frame);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 5) return Write(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "check" && argc == 5) return Check(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: %s write <data> <content> <writes> | check <data> <writes> <last>\n", argv[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 3;
}
