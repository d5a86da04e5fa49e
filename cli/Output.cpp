#include "cli/Output.h"

#include <ostream>
#include <sstream>

#include "data02/league/Listhelp.h"
#include "data02/storage/Text.h"

namespace qff::cli {
namespace {

constexpr char kDelete = 0x7F;
// Erases what is left of the line after the cursor.
constexpr std::string_view kClearToLineEnd = "\033[K";

void appendCaret(std::string& shown, char c) {
    shown += '^';
    shown += c == kDelete ? '?' : static_cast<char>(c + '@');
}

// Data files hold texts in UTF-8 or Windows-1252; the document must be valid
// UTF-8, so every text, key or value, is read by the one rule for texts.
nlohmann::json withTextsAsUtf8(const nlohmann::json& value) {
    if (value.is_string()) {
        return textAsUtf8(value.get_ref<const std::string&>());
    }
    if (value.is_array()) {
        nlohmann::json items = nlohmann::json::array();
        for (const nlohmann::json& item : value) {
            items.push_back(withTextsAsUtf8(item));
        }
        return items;
    }
    if (value.is_object()) {
        nlohmann::json members = nlohmann::json::object();
        for (const auto& [key, member] : value.items()) {
            members[textAsUtf8(key)] = withTextsAsUtf8(member);
        }
        return members;
    }
    return value;
}

}  // namespace

std::string terminalText(std::string_view text, LineEnds lineEnds) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        bool keptLineEnd = c == '\n' && lineEnds == LineEnds::Kept;
        if (isControlCharacter(c) && !keptLineEnd) {
            appendCaret(shown, c);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string oneLine(std::string_view message) {
    std::string line;
    line.reserve(message.size());
    for (std::size_t at = 0; at < message.size(); ++at) {
        if (message[at] != '\n') {
            line += message[at];
        } else if (at == 0 || message[at - 1] != '\n') {
            line += ' ';
        }
    }
    return line;
}

std::string jsonText(const nlohmann::json& document) {
    std::string text = withTextsAsUtf8(document).dump(2);
    // DEL only ever appears inside a string, where its escape means the same.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped += c == kDelete ? std::string_view("\\u007f") : std::string_view(&c, 1);
    }
    return escaped;
}

int Output::emit(const nlohmann::json& document, const PlainPrinter& printPlain) {
    if (json_) {
        out_ << jsonText(document) << '\n';
    } else {
        std::ostringstream plain;
        printPlain(plain);
        out_ << terminalText(plain.str(), LineEnds::Kept);
    }
    return kExitOk;
}

int Output::fail(std::string_view message) {
    err_ << "qff: " << terminalText(message, LineEnds::Shown) << '\n';
    return kExitFailure;
}

void Output::warn(std::string_view message) {
    err_ << "qff: warning: " << terminalText(message, LineEnds::Shown) << '\n';
}

int Output::usage(std::string_view message) {
    err_ << "qff: " << terminalText(message, LineEnds::Shown) << " (see qff --help)\n";
    return kExitUsage;
}

void Output::progress(std::string_view line) {
    err_ << '\r' << terminalText(line, LineEnds::Shown) << kClearToLineEnd << std::flush;
}

void Output::endProgress() {
    err_ << '\r' << kClearToLineEnd << std::flush;
}

}  // namespace qff::cli
