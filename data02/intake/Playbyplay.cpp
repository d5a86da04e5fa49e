#include "data02/intake/Playbyplay.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace qff {

namespace {

constexpr std::string_view kRegularSeason = "REG";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A play covers at most the length of the field and both end zones.
constexpr int kLongestPlay = 110;

constexpr PlayColumn kColumns[] = {
    {"season", &Play::season},
    {"week", &Play::week, 1, 22},
    {"season_type", &Play::seasonType},
    {"game_id", &Play::gameId},
    {"play_id", &Play::playId},
    {"posteam", &Play::offenseTeam},
    {"defteam", &Play::defenseTeam},
    {"play_type", &Play::playType},
    {"yards_gained", &Play::yardsGained, -kLongestPlay, kLongestPlay},
    {"passer_player_id", &Play::passerId},
    {"passer_player_name", &Play::passerName},
    {"receiver_player_id", &Play::receiverId},
    {"receiver_player_name", &Play::receiverName},
    {"rusher_player_id", &Play::rusherId},
    {"rusher_player_name", &Play::rusherName},
    {"kicker_player_id", &Play::kickerId},
    {"kicker_player_name", &Play::kickerName},
    {"complete_pass", &Play::completePass},
    {"pass_touchdown", &Play::passTouchdown},
    {"rush_touchdown", &Play::rushTouchdown},
    {"return_touchdown", &Play::returnTouchdown},
    {"td_team", &Play::touchdownTeam},
    {"td_player_id", &Play::touchdownPlayerId},
    {"td_player_name", &Play::touchdownPlayerName},
    {"interception", &Play::interception},
    {"sack", &Play::sack},
    {"safety", &Play::safety},
    {"fumble_lost", &Play::fumbleLost},
    {"field_goal_result", &Play::fieldGoalResult},
    {"kick_distance", &Play::kickDistance, 0, kLongestPlay},
    {"extra_point_result", &Play::extraPointResult},
    {"two_point_conv_result", &Play::twoPointResult},
    {"return_yards", &Play::returnYards, -kLongestPlay, kLongestPlay},
    {"punt_returner_player_id", &Play::puntReturnerId},
    {"kickoff_returner_player_id", &Play::kickoffReturnerId},
    {"interception_player_id", &Play::interceptorId},
    {"fumble_recovery_1_team", &Play::fumbleRecoveryTeam},
    {"fumble_recovery_1_player_id", &Play::fumbleRecovererId},
    {"two_point_attempt", &Play::twoPointAttempt},
};

constexpr std::size_t columnNamed(std::string_view name) {
    const auto* found =
        std::find_if(std::begin(kColumns), std::end(kColumns),
                     [name](const PlayColumn& column) { return column.name == name; });
    return static_cast<std::size_t>(found - std::begin(kColumns));
}

constexpr std::size_t kSeasonTypeColumn = columnNamed("season_type");

// An empty field is taken as missing too, as other writers of CSV leave it.
bool isMissing(std::string_view text) {
    return text == "NA" || text.empty();
}

// Whole numbers may come with a zero fraction ("12.0"), as written by tools that keep every
// number as a floating-point value.
std::optional<int> parseWhole(std::string_view text) {
    int value = 0;
    const char* last = text.data() + text.size();
    auto [end, code] = std::from_chars(text.data(), last, value);
    if (code != std::errc()) {
        return std::nullopt;
    }
    std::string_view rest(end, static_cast<std::size_t>(last - end));
    if (!rest.empty() && (rest[0] != '.' || rest.find_first_not_of('0', 1) != rest.npos)) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Each store() puts one field's text into its member and tells why it does not fit, or
// nothing.
std::string store(std::string_view text, const PlayColumn& column, std::optional<int>& value) {
    if (isMissing(text)) {
        value.reset();
        return {};
    }
    value = parseWhole(text);
    if (!value) {
        return quoted(text) + " is not a number";
    }
    if (*value < column.min || *value > column.max) {
        return std::to_string(*value) + " is outside " + std::to_string(column.min) + " to " +
               std::to_string(column.max);
    }
    return {};
}

std::string store(std::string_view text, const PlayColumn& column, int& value) {
    if (isMissing(text)) {
        return "a number is needed, not NA";
    }
    std::optional<int> number;
    std::string problem = store(text, column, number);
    value = number.value_or(0);
    return problem;
}

std::string store(std::string_view text, const PlayColumn&, bool& value) {
    if (isMissing(text)) {
        value = false;
        return {};
    }
    std::optional<int> number = parseWhole(text);
    if (number != 0 && number != 1) {
        return quoted(text) + " is not 0 or 1";
    }
    value = number == 1;
    return {};
}

std::string store(std::string_view text, const PlayColumn&, std::string& value) {
    if (isMissing(text)) {
        value.clear();
    } else {
        value.assign(text);
    }
    return {};
}

std::string& nextField(std::vector<std::string>& fields, std::size_t& count) {
    if (count == fields.size()) {
        fields.emplace_back();
    }
    std::string& field = fields[count++];
    field.clear();
    return field;
}

// Appends up to the next comma; pos is left on the comma or at the end.
void appendPlain(std::string_view line, std::size_t& pos, std::string& field) {
    std::size_t end = std::min(line.find(',', pos), line.size());
    field.append(line.substr(pos, end - pos));
    pos = end;
}

// From the opening quote at pos; false when the closing quote is missing. Text between the
// closing quote and the comma is kept as it stands.
bool appendQuoted(std::string_view line, std::size_t& pos, std::string& field) {
    ++pos;
    for (;;) {
        std::size_t quote = line.find('"', pos);
        if (quote == line.npos) {
            field.append(line.substr(pos));
            pos = line.size();
            return false;
        }
        field.append(line.substr(pos, quote - pos));
        pos = quote + 1;
        if (pos >= line.size() || line[pos] != '"') {
            break;
        }
        field.push_back('"');
        ++pos;
    }
    appendPlain(line, pos, field);
    return true;
}

}  // namespace

std::span<const PlayColumn> playColumns() {
    return kColumns;
}

bool splitCsvLine(std::string_view line, std::vector<std::string>& fields) {
    std::size_t count = 0;
    std::size_t pos = 0;
    bool closed = true;
    for (;;) {
        std::string& field = nextField(fields, count);
        if (pos < line.size() && line[pos] == '"') {
            closed = appendQuoted(line, pos, field) && closed;
        } else {
            appendPlain(line, pos, field);
        }
        if (pos >= line.size()) {
            break;
        }
        ++pos;
    }
    fields.resize(count);
    return closed;
}

std::string describe(const PlayError& error) {
    return "line " + std::to_string(error.line) + ": " + error.message;
}

namespace {

// One message however many columns are missing: a file of other data misses
// nearly all of them.
std::string missingColumnsMessage(const std::vector<std::string_view>& missing) {
    std::string names;
    for (std::string_view name : missing) {
        names += names.empty() ? "" : ", ";
        names += name;
    }
    return "not play-by-play data: the column" + std::string(missing.size() > 1 ? "s " : " ") +
           names + (missing.size() > 1 ? " are missing" : " is missing");
}

}  // namespace

std::variant<PlayHeader, std::vector<std::string>> PlayHeader::read(
    const std::vector<std::string>& names) {
    PlayHeader header;
    header.fieldCount_ = names.size();
    std::vector<std::string_view> missing;
    for (const PlayColumn& column : kColumns) {
        auto found = std::find(names.begin(), names.end(), column.name);
        if (found == names.end()) {
            missing.push_back(column.name);
        } else {
            header.fieldOf_.push_back(static_cast<std::size_t>(found - names.begin()));
        }
    }
    if (!missing.empty()) {
        return std::vector<std::string>{missingColumnsMessage(missing)};
    }
    return header;
}

PlayReader::PlayReader(std::size_t maxErrors) : maxErrors_(maxErrors) {}

bool PlayReader::addLine(std::string_view line) {
    if (stopped_) {
        return false;
    }
    ++line_;
    if (line.empty()) {
        return true;
    }
    if (header_) {
        readRow(line);
    } else {
        readHeader(line);
    }
    return !stopped_;
}

void PlayReader::finish() {
    if (!header_ && !stopped_) {
        report("not play-by-play data: the file is empty");
        stopped_ = true;
    }
}

void PlayReader::readHeader(std::string_view line) {
    if (line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    splitCsvLine(line, fields_);
    auto header = PlayHeader::read(fields_);
    if (auto* problems = std::get_if<std::vector<std::string>>(&header)) {
        for (std::string& problem : *problems) {
            report(std::move(problem));
        }
        stopped_ = true;
        return;
    }
    header_ = std::get<PlayHeader>(std::move(header));
}

void PlayReader::readRow(std::string_view line) {
    if (!splitCsvLine(line, fields_)) {
        report("a quoted field is not closed");
        return;
    }
    if (fields_.size() != header_->fieldCount()) {
        report(std::to_string(fields_.size()) + " fields where the header has " +
               std::to_string(header_->fieldCount()));
        return;
    }
    if (fields_[header_->fieldOf(kSeasonTypeColumn)] != kRegularSeason) {
        ++skipped_;
        return;
    }
    Play play;
    play.line = line_;
    if (readValues(play) && checkSeason(play)) {
        plays_.push_back(std::move(play));
    }
}

bool PlayReader::readValues(Play& play) {
    bool valid = true;
    for (std::size_t column = 0; column < std::size(kColumns); ++column) {
        std::string_view text = fields_[header_->fieldOf(column)];
        std::string problem =
            std::visit([&](auto member) { return store(text, kColumns[column], play.*member); },
                       kColumns[column].field);
        if (!problem.empty()) {
            report(std::string(kColumns[column].name) + ": " + problem);
            valid = false;
        }
    }
    return valid;
}

// The file's first regular-season play sets the season every other play must belong to.
bool PlayReader::checkSeason(const Play& play) {
    if (!season_) {
        season_ = play.season;
    }
    if (play.season == *season_) {
        return true;
    }
    report("season: " + std::to_string(play.season) + " differs from the file's season " +
           std::to_string(*season_));
    return false;
}

void PlayReader::report(std::string message) {
    errors_.push_back(PlayError{line_, std::move(message)});
    if (errors_.size() >= maxErrors_) {
        stopped_ = true;
    }
}

}  // namespace qff
