/*
 * Turns key names and batches of input events into PC keys. A name is looked up in a fixed table
 * first and, failing that, read as a numbered function key; a name that fits neither gives no key.
 * Batches are walked once from front to back, with keys already decoded passed through and
 * characters translated by their range. Nothing is kept between calls, so an Esc that ends one
 * batch never joins a character in the next.
 */
#include "platform/key_decode.h"

#include <string>

#include "platform/cp437.h"
#include "platform/keymap.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Character 0 marks an extended key: ReadKeyCode returns the 0 first and the scan code on the next
// call.
constexpr Key Ext(uint8_t s) { return Key{0, s}; }

// Extended scan codes of the PC keyboard beyond those of keyboard.h.
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
constexpr uint8_t kShiftF1 = 0x54;
constexpr uint8_t kCtrlF1 = 0x5E;
constexpr uint8_t kAltF1 = 0x68;

constexpr NamedKey kNamed[] = {
    {"KEY_BACKSPACE", Key{8, scan::kBackspace}},
    {"KEY_ENTER", Key{13, scan::kEnter}},
    {"KEY_BTAB", Ext(scan::kTab)},
    {"KEY_HOME", Ext(scan::kHome)},
    {"KEY_A1", Ext(scan::kHome)},
    {"KEY_UP", Ext(scan::kUp)},
    {"KEY_PPAGE", Ext(scan::kPgUp)},
    {"KEY_A3", Ext(scan::kPgUp)},
    {"KEY_LEFT", Ext(scan::kLeft)},
    {"KEY_B2", Ext(0x4C)},
    {"KEY_RIGHT", Ext(scan::kRight)},
    {"KEY_END", Ext(scan::kEnd)},
    {"KEY_C1", Ext(scan::kEnd)},
    {"KEY_LL", Ext(scan::kEnd)},
    {"KEY_DOWN", Ext(scan::kDown)},
    {"KEY_NPAGE", Ext(scan::kPgDn)},
    {"KEY_C3", Ext(scan::kPgDn)},
    {"KEY_IC", Ext(scan::kIns)},
    {"KEY_DC", Ext(scan::kDel)},
    // Shifted cursor keys read as the keys themselves.
    {"KEY_SHOME", Ext(scan::kHome)},
    {"KEY_SEND", Ext(scan::kEnd)},
    {"KEY_SLEFT", Ext(scan::kLeft)},
    {"KEY_SRIGHT", Ext(scan::kRight)},
    {"KEY_SR", Ext(scan::kUp)},
    {"KEY_SF", Ext(scan::kDown)},
    {"KEY_SPREVIOUS", Ext(scan::kPgUp)},
    {"KEY_SNEXT", Ext(scan::kPgDn)},
    {"KEY_SIC", Ext(scan::kIns)},
    {"KEY_SDC", Ext(scan::kDel)},
    // Ctrl with the cursor keys (the terminal's modifier 5).
    {"kEND5", Ext(scan::kCtrlEnd)},
    {"kHOM5", Ext(0x77)},
    {"kLFT5", Ext(0x73)},
    {"kRIT5", Ext(0x74)},
    {"kPRV5", Ext(0x84)},
    {"kNXT5", Ext(0x76)},
    {"kUP5", Ext(0x8D)},
    {"kDN5", Ext(0x91)},
    {"kIC5", Ext(0x92)},
    {"kDC5", Ext(0x93)},
    // Shift (2) alone changes nothing on these.
    {"kEND2", Ext(scan::kEnd)},
    {"kHOM2", Ext(scan::kHome)},
    {"kUP2", Ext(scan::kUp)},
    {"kDN2", Ext(scan::kDown)},
    {"kLFT2", Ext(scan::kLeft)},
    {"kRIT2", Ext(scan::kRight)},
    {"kPRV2", Ext(scan::kPgUp)},
    {"kNXT2", Ext(scan::kPgDn)},
};

// "KEY_F(n)": F1-F12, then the terminal's numbering of shifted (13-24),
// Ctrl (25-36) and Alt (49-60) function keys.
std::optional<Key> FunctionKey(std::string_view name) {
  constexpr std::string_view kPrefix = "KEY_F(";
  if (name.substr(0, kPrefix.size()) != kPrefix || name.back() != ')') {
    return std::nullopt;
  }
  // Empty brackets leave n at 0, which no range below accepts.
  int n = 0;
  for (char c : name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n >= 1 && n <= 10) return Ext(static_cast<uint8_t>(scan::kF1 + n - 1));
  if (n == 11) return Ext(kF11);
  if (n == 12) return Ext(kF12);
  // Each block of ten has consecutive scan codes, so KEY_F(15) is 0x54 + 2 = 0x56. Numbers between
  // the blocks, such as 23 and 24, give no key.
  if (n >= 13 && n <= 22) return Ext(static_cast<uint8_t>(kShiftF1 + n - 13));
  if (n >= 25 && n <= 34) return Ext(static_cast<uint8_t>(kCtrlF1 + n - 25));
  if (n >= 49 && n <= 58) return Ext(static_cast<uint8_t>(kAltF1 + n - 49));
  return std::nullopt;
}

}  // namespace

std::optional<Key> KeyOfName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const NamedKey& k : kNamed) {
    if (k.name == name) return k.key;
  }
  return FunctionKey(name);
}

void DecodeBatch(const std::vector<InputEvent>& batch, std::vector<Key>& out) {
  for (size_t i = 0; i < batch.size(); ++i) {
    const InputEvent& e = batch[i];
    if (e.is_key) {
      out.push_back(e.key);
      continue;
    }
    // Only a printable ASCII character pairs with the Esc. Esc, Esc, "a" therefore gives a plain
    // Esc and then Alt+A, as the second Esc is examined afresh.
    if (e.ch == 27 && i + 1 < batch.size() && !batch[i + 1].is_key &&
        batch[i + 1].ch >= 0x20 && batch[i + 1].ch < 0x7F) {
      out.push_back(AltKeyOf(static_cast<uint8_t>(batch[i + 1].ch)));
      // The character is used up by the Alt key; without this step it would also arrive as a key
      // of its own.
      ++i;
      continue;
    }
    if (e.ch < 0x80) {
      out.push_back(KeyOfChar(static_cast<uint8_t>(e.ch)));
      continue;
    }
    const int code = UnicodeToCp437(e.ch);
    // A code of 0 must not pass, since ReadKeyCode would take it for the start of an extended key.
    if (code > 0) out.push_back(Key{static_cast<uint8_t>(code), 0});
  }
}

}  // namespace platform
