// The character check for directories and file names that the user types or
// that the parameter file holds.
#pragma once

#include <string_view>

// What a text is to be: a file name or a directory.
enum class PathPart : char { kName = 'N', kDirectory = 'D' };

// The 1-based position of the first character that may not stand in the
// part, or 0 when there is none. Trailing blanks are ignored; an empty text
// gives 0.
//
// Never allowed: bytes 0 to 32 and " + , . / : ; < = > [ ] |. A backslash
// may not stand in a name; in a directory it may, but a backslash directly
// after another one is reported at the position of the second. Every other
// byte is allowed, * ? - and bytes above 127 among them.
int FindBadPathChar(std::string_view text, PathPart part);
