#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qff {

// Texts in record and statistics files come from different writers: most are
// UTF-8, older ones hold Windows-1252 bytes, and some mix both. They are read
// one character at a time: a valid UTF-8 sequence is that character, and any
// other byte is the Windows-1252 character of that byte (its five unassigned
// bytes stand for the C1 controls of the same value). So every byte string is
// some text, and UTF-8 text reads as written.
std::u32string decodeText(std::string_view bytes);
// Valid UTF-8 comes back byte for byte.
std::string textAsUtf8(std::string_view bytes);

// The largest length of at most `limit` bytes that ends between characters,
// so a cut text never keeps half a character.
std::size_t characterBoundaryAtOrBefore(std::string_view bytes, std::size_t limit);

}  // namespace qff
