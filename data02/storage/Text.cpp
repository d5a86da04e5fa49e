#include "data02/storage/Text.h"

#include <array>
#include <optional>

namespace qff {
namespace {

// Windows-1252 for 0x80-0x9F; every byte from 0xA0 up is its own code point.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t windows1252(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char32_t{byte};
}

// Length a sequence starting with `lead` claims; 0 when it cannot start one.
std::size_t claimedLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC0 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    return 0;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The smallest code point each length may carry; anything less is an
// overlong form, which would let one character hide as another.
constexpr std::array<char32_t, 5> kShortestFrom{0, 0, 0x80, 0x800, 0x10000};

bool isValidCodePoint(char32_t codePoint, std::size_t length) {
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= kShortestFrom[length] && codePoint <= 0x10FFFF && !surrogate;
}

// The code point of a UTF-8 sequence of `length` at the start of `bytes`, or
// nothing when those bytes are not a valid one: in shortest form, naming no
// surrogate and no code point beyond U+10FFFF.
std::optional<char32_t> utf8Sequence(std::string_view bytes, std::size_t length) {
    if (length < 2 || bytes.size() < length) {
        return std::nullopt;
    }
    auto lead = static_cast<unsigned char>(bytes[0]);
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t at = 1; at < length; ++at) {
        auto byte = static_cast<unsigned char>(bytes[at]);
        if (!isContinuation(byte)) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (!isValidCodePoint(codePoint, length)) {
        return std::nullopt;
    }
    return codePoint;
}

struct TextCharacter {
    char32_t codePoint;
    std::size_t length;
};

// The character at the start of `bytes`, which is not empty.
TextCharacter firstCharacter(std::string_view bytes) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = claimedLength(lead);
    if (length == 1) {
        return {lead, 1};
    }
    if (std::optional<char32_t> codePoint = utf8Sequence(bytes, length)) {
        return {*codePoint, length};
    }
    return {windows1252(lead), 1};
}

void appendUtf8(std::string& utf8, char32_t codePoint) {
    auto put = [&utf8](char32_t byte) { utf8 += static_cast<char>(byte); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

std::u32string decodeText(std::string_view bytes) {
    std::u32string text;
    while (!bytes.empty()) {
        TextCharacter character = firstCharacter(bytes);
        text += character.codePoint;
        bytes.remove_prefix(character.length);
    }
    return text;
}

std::string textAsUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (char32_t codePoint : decodeText(bytes)) {
        appendUtf8(utf8, codePoint);
    }
    return utf8;
}

std::size_t characterBoundaryAtOrBefore(std::string_view bytes, std::size_t limit) {
    std::size_t at = 0;
    while (at < limit && at < bytes.size()) {
        std::size_t next = at + firstCharacter(bytes.substr(at)).length;
        if (next > limit) {
            break;
        }
        at = next;
    }
    return at;
}

}  // namespace qff
