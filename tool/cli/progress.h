// A progress bar on standard error for work that takes longer than a
// second, drawn only when standard error is a terminal.
#pragma once

#include <cstdint>
#include <string>

// Starts a piece of work of total steps; nothing is shown yet.
void StartProgress(const std::string& label, int64_t total);
// Notes that done steps are finished; the bar appears once the work has
// taken a second and is redrawn at most ten times a second.
void ShowProgress(int64_t done);
// Clears the bar's line if one was drawn.
void EndProgress();
