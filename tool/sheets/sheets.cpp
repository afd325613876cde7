#include "tool/sheets/sheets.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/text.h"
#include "tool/sheets/size_file.h"

namespace {

constexpr double kIn = kPointsPerInch;
constexpr double kMm = kPointsPerMm;
constexpr PaperSize kPapers[] = {kA4Paper, kLetterPaper};
// Rounding in the makers' figures (a hundredth of a millimetre) may put
// the last label a hair beyond the page.
constexpr double kSlack = 0.5;
constexpr int kMaxGrid = 50;

Sheet Letter(const char* name, int across, int down, double width,
             double height, double left, double top, double pitch_x,
             double pitch_y) {
  return {name,
          kLetterPaper.name,
          kLetterPaper.width,
          kLetterPaper.height,
          width * kIn,
          height * kIn,
          left * kIn,
          top * kIn,
          pitch_x * kIn,
          pitch_y * kIn,
          across,
          down};
}

Sheet A4(const char* name, int across, int down, double width, double height,
         double left, double top, double pitch_x, double pitch_y) {
  return {name,          kA4Paper.name, kA4Paper.width, kA4Paper.height,
          width * kMm,   height * kMm,  left * kMm,     top * kMm,
          pitch_x * kMm, pitch_y * kMm, across,         down};
}

// One address label of a label printer's roll, a page to itself: the page
// is the label, its long side across (millimetres).
Sheet Roll(const char* name, double width, double height) {
  return {name,        kRollPaper,   width * kMm, height * kMm,
          width * kMm, height * kMm, 0,           0,
          width * kMm, height * kMm, 1,           1};
}

// The makers' template figures: labels across and down, label width and
// height, left and top margin, pitch across and down (inches for Letter,
// millimetres for A4).
// The label printers' address rolls follow.
const std::array<Sheet, 15> kSheets = {
    Letter("5160", 3, 10, 2.625, 1, 0.1875, 0.5, 2.75, 1),
    Letter("5161", 2, 10, 4, 1, 0.15625, 0.5, 4.1875, 1),
    Letter("5162", 2, 7, 4, 4.0 / 3, 0.15625, 5.0 / 6, 4.1875, 4.0 / 3),
    Letter("5163", 2, 5, 4, 2, 0.15625, 0.5, 4.1875, 2),
    Letter("5167", 4, 20, 1.75, 0.5, 0.3, 0.5, 2.05, 0.5),
    A4("L7159", 3, 8, 63.5, 33.9, 7.21, 12.9, 66.04, 33.9),
    A4("L7160", 3, 7, 63.5, 38.1, 7.21, 15.15, 66.04, 38.1),
    A4("L7161", 3, 6, 63.5, 46.6, 7.21, 8.7, 66.04, 46.6),
    A4("L7162", 2, 8, 99.1, 33.9, 4.65, 12.9, 101.6, 33.9),
    A4("L7163", 2, 7, 99.1, 38.1, 4.65, 15.15, 101.6, 38.1),
    A4("L7651", 5, 13, 38.1, 21.2, 4.67, 10.7, 40.64, 21.2),
    A4("3422", 3, 8, 70, 35, 0, 8.5, 70, 35),
    Roll("99010", 89, 28),
    Roll("99012", 89, 36),
    Roll("DK-11201", 90, 29),
};

bool ParseCount(const std::string& word, int& count) {
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || *end != '\0' || value < 1 || value > kMaxGrid) {
    return false;
  }
  count = static_cast<int>(value);
  return true;
}

bool ParsePair(std::istringstream& words, double& a, double& b) {
  double* const pair[] = {&a, &b};
  return ParseLengths(words, pair);
}

// What makes a sheet unusable, or empty when it is sound.
std::string SheetFault(const Sheet& s) {
  if (s.page_width <= 0 || s.page_height <= 0) return "no page size";
  if (s.label_width <= 0 || s.label_height <= 0) return "no label size";
  if (s.across < 1 || s.down < 1) return "no grid";
  if (s.pitch_x < s.label_width || s.pitch_y < s.label_height) {
    return "the pitch is smaller than the label: labels would overlap";
  }
  if (s.left + (s.across - 1) * s.pitch_x + s.label_width >
          s.page_width + kSlack ||
      s.top + (s.down - 1) * s.pitch_y + s.label_height >
          s.page_height + kSlack) {
    return "the labels do not fit on the page";
  }
  return "";
}

// --- the sheet file ----------------------------------------------------------

// A sheet file as read so far.
struct SheetFile {
  Sheet sheet;
  bool has_pitch = false;  // without one, the labels touch
  bool has_label = false;
};

// The words after one keyword, into the sheet; false when they are bad.
using KeywordReader = bool (*)(std::istringstream& words, SheetFile& file);

bool ReadName(std::istringstream& words, SheetFile& file) {
  return static_cast<bool>(words >> file.sheet.name);
}

// A named paper ("a4", "letter") or two lengths.
bool ReadPage(std::istringstream& words, SheetFile& file) {
  Sheet& s = file.sheet;
  std::string size;
  const std::streampos start = words.tellg();
  words >> size;
  if (PaperSize paper{}; FindPaper(size, paper)) {
    s.paper = paper.name;
    s.page_width = paper.width;
    s.page_height = paper.height;
    return true;
  }
  words.clear();
  words.seekg(start);
  return ParsePair(words, s.page_width, s.page_height);
}

bool ReadLabel(std::istringstream& words, SheetFile& file) {
  file.has_label = true;
  return ParsePair(words, file.sheet.label_width, file.sheet.label_height);
}

bool ReadMargins(std::istringstream& words, SheetFile& file) {
  return ParsePair(words, file.sheet.left, file.sheet.top);
}

bool ReadPitch(std::istringstream& words, SheetFile& file) {
  file.has_pitch = true;
  return ParsePair(words, file.sheet.pitch_x, file.sheet.pitch_y);
}

// Labels across and down, two counts and nothing more.
bool ReadGrid(std::istringstream& words, SheetFile& file) {
  std::string across;
  std::string down;
  std::string extra;
  return static_cast<bool>(words >> across >> down) && !(words >> extra) &&
         ParseCount(across, file.sheet.across) &&
         ParseCount(down, file.sheet.down);
}

constexpr FileKeyword<SheetFile> kKeywords[] = {
    {"name", ReadName},       {"page", ReadPage},   {"label", ReadLabel},
    {"margins", ReadMargins}, {"pitch", ReadPitch}, {"grid", ReadGrid},
};

}  // namespace

bool FindPaper(const std::string& name, PaperSize& paper) {
  const std::string wanted = UpperCase(name);
  for (const PaperSize& p : kPapers) {
    if (UpperCase(p.name) == wanted) {
      paper = p;
      return true;
    }
  }
  return false;
}

PaperSize PaperOfMillimetres(int width, int height) {
  for (const PaperSize& p : kPapers) {
    if (std::lround(p.width / kMm) == width &&
        std::lround(p.height / kMm) == height) {
      return p;
    }
  }
  return {"custom", width * kMm, height * kMm};
}

std::span<const Sheet> BuiltInSheets() { return kSheets; }

bool FindSheet(const std::string& name, Sheet& sheet) {
  const std::string wanted = UpperCase(name);
  for (const Sheet& s : kSheets) {
    if (s.name == wanted) {
      sheet = s;
      return true;
    }
  }
  return false;
}

bool ParseSheetFile(const std::string& text, Sheet& sheet, std::string& error) {
  SheetFile file;
  file.sheet.name = "custom";
  file.sheet.paper = "custom";
  if (!ReadSizeFile<SheetFile>(
          text, kKeywords,
          "lengths need a unit: mm, cm, in or pt; grid 1 to 50", file, error)) {
    return false;
  }
  Sheet& s = file.sheet;
  if (!file.has_pitch && file.has_label) {
    s.pitch_x = s.label_width;
    s.pitch_y = s.label_height;
  }
  const std::string fault = SheetFault(s);
  if (!fault.empty()) {
    error = fault;
    return false;
  }
  sheet = s;
  return true;
}

std::string SheetMedia(const Sheet& sheet) {
  if (sheet.paper != kRollPaper) return "";
  // The spooler's custom size: the width across the roll, then the length.
  char media[64];
  std::snprintf(media, sizeof media, "Custom.%gx%gmm",
                std::round(sheet.page_height / kMm * 100) / 100,
                std::round(sheet.page_width / kMm * 100) / 100);
  return media;
}

void PositionCorner(const Sheet& sheet, int position, double& x, double& y) {
  const int column = position % sheet.across;
  const int row = position / sheet.across;
  x = sheet.left + column * sheet.pitch_x;
  y = sheet.top + row * sheet.pitch_y;
}
