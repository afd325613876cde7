/*
 * Draws a bar that rewrites its own line on standard error: Show decides by the clock when Draw
 * runs, and End blanks the line and turns the object off for good.
 */
#include "tool/cli/progress.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/console.h"

namespace {

constexpr int kBarWidth = 40;

}  // namespace

Progress::Progress(std::string label, int64_t total)
    : label_(std::move(label)),
      total_(total),
      started_(Clock::now()),
      active_(platform::StandardErrorIsTerminal()) {}

void Progress::Draw(int64_t done) {
  const int64_t whole = total_ > 0 ? total_ : 1;
  const int64_t part = done < 0 ? 0 : (done > whole ? whole : done);
  // Multiplied before dividing, or the integer quotient would be 0 until the end: 3 of 8 gives 120
  // / 8 = 15 marks.
  const int filled = static_cast<int>(part * kBarWidth / whole);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(),
               static_cast<int>(part * 100 / whole));
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::Show(int64_t done) {
  if (!active_) return;
  const Clock::time_point now = Clock::now();
  if (now - started_ < std::chrono::seconds(1)) return;
  if (drawn_ && now - drawn_at_ < std::chrono::milliseconds(100)) return;
  drawn_at_ = now;
  Draw(done);
}

void Progress::End() {
  if (drawn_) {
    // The 48 is " [" (2), the bar (40), "] " (2) and "100%" (4), so it must change with kBarWidth.
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(label_.size()) + 48, "");
    std::fflush(stderr);
  }
  active_ = false;
  drawn_ = false;
}
