// The small text files that describe a sheet of labels or an envelope: a
// keyword a line and its words, lengths with their unit ("63.5mm",
// "2.625in", "1cm", "72pt"); blank lines and what follows a # are nothing.
#pragma once

#include <span>
#include <sstream>
#include <string>

// A length with its unit, in points; false when it has none or is
// negative.
bool ParseLength(const std::string& word, double& points);

// Exactly as many lengths as points has places, the rest of the line.
bool ParseLengths(std::istringstream& words, std::span<double* const> points);

// The words after one keyword, into what the file describes; false when
// they are bad.
template <typename File>
struct FileKeyword {
  const char* keyword;
  bool (*read)(std::istringstream& words, File& file);
};

// Reads one line: "line N: bad KEYWORD (hint)" or "line N: unknown keyword
// WORD" in error when it is wrong.
bool KeywordLineFault(const std::string& keyword, bool known, int number,
                      const char* hint, std::string& error);

// Reads every line of text into file; false with "line N: reason" in
// error.
template <typename File>
bool ReadSizeFile(const std::string& text,
                  std::span<const FileKeyword<File>> keywords, const char* hint,
                  File& file, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) {
      line.erase(hash);
    }
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    bool known = false;
    bool read = false;
    for (const auto& k : keywords) {
      if (keyword != k.keyword) continue;
      known = true;
      read = k.read(words, file);
      break;
    }
    if (!read) return KeywordLineFault(keyword, known, number, hint, error);
  }
  return true;
}
