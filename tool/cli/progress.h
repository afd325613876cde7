// A progress bar on standard error for work that takes longer than a
// second, drawn only when standard error is a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The bar of one piece of work.
class Progress {
 public:
  // Starts a piece of work of total steps; nothing is shown yet.
  Progress(std::string label, int64_t total);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { End(); }

  // Notes that done steps are finished; the bar appears once the work has
  // taken a second and is redrawn at most ten times a second.
  void Show(int64_t done);
  // Clears the bar's line if one was drawn; nothing is shown after it.
  void End();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(int64_t done);

  std::string label_;
  int64_t total_ = 0;
  Clock::time_point started_;
  Clock::time_point drawn_at_;
  bool active_ = false;
  bool drawn_ = false;
};
