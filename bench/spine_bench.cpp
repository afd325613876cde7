// Times the start-up sequence up to the first full frame, and a menu change
// (a key read to the repainted menu), on the headless driver. Run by hand:
//   build/gcc/bench/spine_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program/menus.h"
#include "app/program/startup.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/testing/platform_testing.h"

namespace {

namespace pt = platform::testing;
using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
  char pattern[] = "/tmp/ruvbench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  platform::SetStartDirectoryForTest(pattern);
  const char* args[] = {"ruvbase"};

  pt::UseHeadless();
  const auto start_begin = Clock::now();
  for (int i = 0; i < rounds; ++i) StartUp(1, args);
  const double startup = Microseconds(Clock::now() - start_begin) / rounds;

  // MAIN runs the data base selection first; with a data base marked open,
  // Esc leaves that panel at once. Each round: "U" paints UTILITY, F9 paints
  // MAIN again.
  DataBaseOpen = true;
  pt::PushTypeahead(pt::EscKey());
  for (int i = 0; i < rounds; ++i) {
    pt::PushChar('u');
    pt::PushExtended(platform::scan::kF9);
  }
  pt::PushKey(pt::EscKey());
  const auto menu_begin = Clock::now();
  MainMenu();
  const double change =
      Microseconds(Clock::now() - menu_begin) / (2.0 * rounds);

  std::printf("start-up to first frame: %.1f us (mean of %d)\n", startup,
              rounds);
  std::printf("key to repainted menu:   %.1f us (mean of %d)\n", change,
              2 * rounds);
  std::filesystem::remove_all(pattern);
  return 0;
}
