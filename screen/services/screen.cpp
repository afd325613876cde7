#include "screen/services/screen.h"

#include <algorithm>
#include <array>

#include "platform/keyboard.h"

namespace {

VideoState video;

// One box style: top-left, top edge, top-right, sides, bottom-left, bottom
// edge, bottom-right (code page 437).
struct BoxStyle {
  uint8_t top_left, top, top_right, side, bottom_left, bottom, bottom_right;
};

constexpr std::array<BoxStyle, 20> kBoxStyles = {{
    {201, 205, 187, 186, 200, 205, 188},  // 1 double
    {213, 205, 184, 179, 212, 205, 190},  // 2 double horizontal, single sides
    {214, 196, 183, 186, 211, 196, 189},  // 3 single horizontal, double sides
    {218, 196, 191, 179, 192, 196, 217},  // 4 single
    {220, 220, 220, 219, 223, 223, 223},  // 5 solid block
    {204, 205, 185, 186, 200, 205, 188},  // 6-10: top corners are junctions
    {198, 205, 181, 179, 212, 205, 190}, {199, 196, 182, 186, 211, 196, 189},
    {195, 196, 180, 179, 192, 196, 217}, {219, 223, 219, 219, 223, 223, 223},
    {203, 205, 187, 186, 202, 205, 188},  // 11-15: left corners are junctions
    {209, 205, 184, 179, 207, 205, 190}, {210, 196, 183, 186, 208, 196, 189},
    {194, 196, 191, 179, 193, 196, 217}, {220, 220, 220, 219, 223, 223, 223},
    {201, 205, 187, 186, 204, 205, 185},  // 16-20: bottom corners junctions
    {213, 205, 184, 179, 198, 205, 181}, {214, 196, 183, 186, 199, 196, 182},
    {218, 196, 191, 179, 195, 196, 180}, {220, 220, 220, 219, 219, 223, 219},
}};

// A row of a box: a corner, count edge characters, the other corner.
std::string BoxRow(uint8_t left, uint8_t edge, uint8_t right, int count) {
  std::string row(1, static_cast<char>(left));
  row.append(static_cast<size_t>(std::max(count, 0)), static_cast<char>(edge));
  row.push_back(static_cast<char>(right));
  return row;
}

}  // namespace

void DetectVideo() {
  if (platform::ColorTerminal()) {
    video.mode = 3;
    video.segment = 0xB800;
    video.adapter_class = 4;
  } else {
    video.mode = 7;
    video.segment = 0xB000;
    video.adapter_class = 0;
  }
  video.snow_handling = video.adapter_class == 1;
}

const VideoState& Video() { return video; }

void WriteAt(std::string_view text, int column, int row, uint8_t attr) {
  // Cells follow each other row by row, so a text past column 80 goes on
  // at column 1 of the next row; nothing is written outside the screen.
  int cell = (row - 1) * platform::kScreenCols + (column - 1);
  if (cell < 0) {
    const auto skip = static_cast<size_t>(-cell);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    cell = 0;
  }
  if (text.empty() || cell >= platform::kScreenCells) return;
  platform::PutTextAt(cell % platform::kScreenCols,
                      cell / platform::kScreenCols, text, attr);
}

void DrawBox(int left, int top, int right, int bottom, uint8_t attr,
             uint8_t fill_attr, int style) {
  bool fill = true;
  if (style > 100) {
    fill = false;
    style -= 100;
  }
  if (style < 1 || style > 20) return;
  const BoxStyle& s = kBoxStyles[static_cast<size_t>(style - 1)];
  const int inner = right - left - 1;
  WriteAt(BoxRow(s.top_left, s.top, s.top_right, inner), left, top, attr);
  WriteAt(BoxRow(s.bottom_left, s.bottom, s.bottom_right, inner), left, bottom,
          attr);
  const std::string side(1, static_cast<char>(s.side));
  const std::string blanks(static_cast<size_t>(std::max(inner, 0)), ' ');
  for (int row = top + 1; row <= bottom - 1; ++row) {
    WriteAt(side, left, row, attr);
    if (fill) WriteAt(blanks, left + 1, row, fill_attr);
    WriteAt(side, right, row, attr);
  }
}

int CenteredColumn(int length) {
  // (80 - length) / 2 rounded to the nearest whole number, halves up.
  return std::max(1, (platform::kScreenCols - length + 1) / 2);
}

void WriteCentered(std::string_view text, int row, uint8_t attr) {
  WriteAt(text, CenteredColumn(static_cast<int>(text.size())), row, attr);
}

void SaveScreen(ScreenBuffer& buffer) { platform::SaveCells(buffer); }

void RestoreScreen(const ScreenBuffer& buffer) {
  platform::RestoreCells(buffer);
}

void Beep(int frequency_hz, int duration_ms) {
  platform::Beep(frequency_hz, duration_ms);
}

void WaitForKey() {
  platform::DiscardKeys();
  platform::ReadKey();
  platform::DiscardKeys();
}
