#include "tool/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace {

namespace fs = std::filesystem;

bool WriteStream(std::ofstream& out, const std::string& path,
                 const std::string& text, std::string& error) {
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  out << text;
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// A name beside path that no file has yet.
fs::path TemporaryBeside(const fs::path& path) {
  std::random_device random;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : ".";
  for (;;) {
    const fs::path candidate =
        folder / ("." + path.filename().string() + "." +
                  std::to_string(random() % 1000000) + ".part");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

}  // namespace

bool WriteOutputFile(const std::string& path, const std::string& text,
                     std::string& error) {
  if (path == "-") {
    std::cout << text;
    std::cout.flush();
    if (!std::cout) error = "cannot write to standard output";
    return static_cast<bool>(std::cout);
  }
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    std::ofstream out(path, std::ios::binary);
    return WriteStream(out, path, text, error);
  }
  const fs::path part = TemporaryBeside(path);
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  if (!WriteStream(out, path, text, error)) {
    fs::remove(part, ec);
    return false;
  }
  fs::rename(part, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    fs::remove(part, ec);
    return false;
  }
  return true;
}
