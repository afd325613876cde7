#include "tool/cli/progress.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/console.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBarWidth = 40;

std::string label;
int64_t total = 0;
Clock::time_point started;
Clock::time_point drawn_at;
bool active = false;
bool drawn = false;

void Draw(int64_t done) {
  const int64_t whole = total > 0 ? total : 1;
  const int64_t part = done < 0 ? 0 : (done > whole ? whole : done);
  const int filled = static_cast<int>(part * kBarWidth / whole);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\r%s [%s] %3d%%", label.c_str(), bar.c_str(),
               static_cast<int>(part * 100 / whole));
  std::fflush(stderr);
  drawn = true;
}

}  // namespace

void StartProgress(const std::string& text, int64_t steps) {
  label = text;
  total = steps;
  started = Clock::now();
  active = platform::StandardErrorIsTerminal();
  drawn = false;
}

void ShowProgress(int64_t done) {
  if (!active) return;
  const Clock::time_point now = Clock::now();
  if (now - started < std::chrono::seconds(1)) return;
  if (drawn && now - drawn_at < std::chrono::milliseconds(100)) return;
  drawn_at = now;
  Draw(done);
}

void EndProgress() {
  if (drawn) {
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(label.size()) + 48, "");
    std::fflush(stderr);
  }
  active = false;
  drawn = false;
}
