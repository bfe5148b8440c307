#pragma once
// Upper and lower case for the scripts of the game's twelve languages (Latin with its Vietnamese and
// European accents, Greek, Cyrillic); other characters, CJK and Hangul included, stay as they are.
// Malformed UTF-8 bytes are kept unchanged.
#include <string>
#include <string_view>

namespace TextCase {
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);
}  // namespace TextCase
