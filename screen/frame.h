// The standard frame (title box with product name and clock, work area
// rows 4-21, message box rows 22-24, status line row 25), messages,
// headings, key legends and the menu key reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True while the message area holds a message.
extern bool MessageShown;

void DrawFrame();
void ShowStatusLine(int32_t record_number);
void ShowMessage(std::string_view text, bool beep);
void ClearMessage();
void ShowInvalidKey();
void ShowHeading(std::string_view text, int row, uint8_t attr);
void ShowKeyLegend(std::string_view text, int row);
void ClearRows(int first, int last);

// Waits for one menu key. Mode 'R' returns F9 as the character 30; mode 'N'
// refuses it. Other extended keys are refused with ShowInvalidKey.
void ReadMenuKey(char& key, char mode);

void ShowClock();
std::string DateTimeText();
std::string DateText();
