#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "data02/storage/Bytes.h"
#include "data02/storage/Text.h"

namespace qff {
namespace {

struct TextCase {
    std::string name;
    std::string bytes;
    std::u32string characters;
    std::string utf8;
};

const TextCase kTextCases[] = {
    {"ASCII", "Smith", U"Smith", "Smith"},
    {"UTF-8 two-byte", "M\xC3\xBCller", U"M\u00FCller", "M\xC3\xBCller"},
    {"UTF-8 three-byte", "\xE6\x9D\xB1", U"\u6771", "\xE6\x9D\xB1"},
    {"UTF-8 four-byte", "\xF0\x9F\x8F\x88", U"\U0001F3C8", "\xF0\x9F\x8F\x88"},
    {"lone Windows-1252 byte", "M\xFCller", U"M\u00FCller", "M\xC3\xBCller"},
    {"lead byte before ASCII", "M\xE9ller", U"M\u00E9ller", "M\xC3\xA9ller"},
    {"truncated sequence at the end", "Tok\xE6\x9D", U"Tok\u00E6\u009D", "Tok\xC3\xA6\xC2\x9D"},
    {"euro sign", "\x80", U"\u20AC", "\xE2\x82\xAC"},
    {"Windows-1252 letters and an unassigned byte", "\x8A\x9F\x81", U"\u0160\u0178\u0081",
     "\xC5\xA0\xC5\xB8\xC2\x81"},
    {"overlong encoding", "\xC0\xAF", U"\u00C0\u00AF", "\xC3\x80\xC2\xAF"},
    {"surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u20AC", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\u00F4\u0090\u20AC\u20AC",
     "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
    {"markup", "<b>&", U"<b>&", "<b>&"},
    {"empty", "", U"", ""},
};

TEST(Text, ReadsUtf8WhereValidAndWindows1252ByteByByteElsewhere) {
    for (const TextCase& c : kTextCases) {
        EXPECT_EQ(decodeText(c.bytes), c.characters) << c.name;
        EXPECT_EQ(textAsUtf8(c.bytes), c.utf8) << c.name;
    }
}

TEST(Text, PutTextNeverCutsInsideACharacter) {
    struct Case {
        std::string name;
        std::string text;
        std::string stored;
    };
    // The field holds six bytes: five of text and the terminating zero.
    const Case cases[] = {
        {"ASCII", "Smith!", "Smith"},
        {"fits", "Ab\xE6\x9D\xB1", "Ab\xE6\x9D\xB1"},
        {"cut inside a two-byte sequence", "Abcd\xC3\xBC", "Abcd"},
        {"cut inside a three-byte sequence", "Abc\xE6\x9D\xB1", "Abc"},
        {"cut inside a four-byte sequence", "AB\xF0\x9F\x8F\x88", "AB"},
        {"Windows-1252 bytes are characters", "Abcd\xFC\xFC", "Abcd\xFC"},
        {"an invalid lead byte is a character", "Abcd\xC3x", "Abcd\xC3"},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 8> record;
        record.fill(0xAA);
        putText(record, 1, 6, c.text);
        EXPECT_EQ(getText(record, 1, 6), c.stored) << c.name;
        EXPECT_EQ(record[6], 0) << c.name;
        EXPECT_EQ(record[0], 0xAA) << c.name;
        EXPECT_EQ(record[7], 0xAA) << c.name;
    }
}

}  // namespace
}  // namespace qff
