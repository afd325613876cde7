// Running the built programs from a benchmark: a command timed through
// the shell (the size of a file it made is Size of bench/figures.h).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"

extern char** environ;

// The built ruvbase-tool (its path comes from the build).
#ifndef RUVBASE_TOOL
#define RUVBASE_TOOL "ruvbase-tool"
#endif

// Runs the command; the seconds it took. A non-zero status is reported on
// standard error.
inline double Run(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  if (status != 0) {
    std::fprintf(stderr, "bench: \"%s\" gave %d\n", command.c_str(), status);
  }
  return took.count();
}

// One run of the tool by RunTool.
struct Timed {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = 0;
};

// Runs the tool with the arguments, output to /dev/null: its seconds, its
// largest resident size and its exit status.
inline Timed RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string tool = RUVBASE_TOOL;
  argv.push_back(tool.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Timed timed;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(),
                  environ) != 0) {
    std::perror("bench: posix_spawn");
    std::exit(2);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  timed.seconds = Seconds(start);
  timed.max_rss_kb = usage.ru_maxrss;
  timed.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return timed;
}
