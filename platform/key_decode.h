// Turning what the terminal sends into PC keys.
//
// The terminal driver reads input events: characters (Unicode) and the keys
// that the terminal library recognised from their escape sequences, known
// by their terminfo names ("KEY_F(1)", "KEY_HOME", "kEND5"). Events read
// together, without waiting between them, form a batch; an Esc followed in
// the same batch by a printable character is that key with Alt.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

// The PC key of a key the terminal library named, or nothing when the
// program has no use for it (mouse, resize, unknown keys).
std::optional<Key> KeyOfName(std::string_view name);

struct InputEvent {
  bool is_key = false;  // a named key, already decoded in key
  char32_t ch = 0;      // a character, when !is_key
  Key key;
};

inline InputEvent CharEvent(char32_t ch) { return InputEvent{false, ch, {}}; }
inline InputEvent KeyEvent(Key key) { return InputEvent{true, 0, key}; }

// Appends the keys of one batch of events to out. Characters outside ASCII
// become their code page 437 code or are dropped; an Esc followed by a
// printable character gives the Alt key (Alt+1..0 are F1..F10); an Esc
// followed by anything else, or by nothing, is an Esc of its own.
void DecodeBatch(const std::vector<InputEvent>& batch, std::vector<Key>& out);

}  // namespace platform
