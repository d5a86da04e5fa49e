#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qff {

// Play-by-play data: one CSV row per play under a header row of column names, "NA" where a
// value is missing. Only regular-season plays are kept.

// One play as the statistics need it. Missing numbers stay empty, missing flags are false and
// missing names and ids are empty.
struct Play {
    std::size_t line = 0;  // of the file, the header being line 1
    int season = 0;
    int week = 0;
    std::string seasonType;
    std::string gameId;
    std::optional<int> playId;
    std::string offenseTeam;
    std::string defenseTeam;
    std::string playType;
    std::optional<int> yardsGained;
    std::string passerId;
    std::string passerName;
    std::string receiverId;
    std::string receiverName;
    std::string rusherId;
    std::string rusherName;
    std::string kickerId;
    std::string kickerName;
    bool completePass = false;
    bool passTouchdown = false;
    bool rushTouchdown = false;
    bool returnTouchdown = false;
    std::string touchdownTeam;
    std::string touchdownPlayerId;
    std::string touchdownPlayerName;
    bool interception = false;
    bool sack = false;
    bool safety = false;
    bool fumbleLost = false;
    std::string fieldGoalResult;
    std::optional<int> kickDistance;
    std::string extraPointResult;
    std::string twoPointResult;
    std::optional<int> returnYards;
    std::string puntReturnerId;
    std::string kickoffReturnerId;
    std::string interceptorId;
    std::string fumbleRecoveryTeam;
    std::string fumbleRecovererId;
    bool twoPointAttempt = false;
};

// Where a column's value goes, and so how it is read: a number every play has, a number that
// may be missing, a 0/1 flag, or a text.
using PlayField =
    std::variant<int Play::*, std::optional<int> Play::*, bool Play::*, std::string Play::*>;

struct PlayColumn {
    std::string_view name;
    PlayField field;
    // The values a play can have; numbers outside are reported.
    int min = INT_MIN;
    int max = INT_MAX;
};

// Every column a play is read from. A new statistic needs its column here and its field in Play.
std::span<const PlayColumn> playColumns();

// The fields of one CSV record (RFC 4180: quoted fields, "" for a quote, commas inside quotes),
// into fields, whose strings are reused. A quoted field running over the line end is not
// joined with the next line: play-by-play data writes every play on one line, so such a line
// is reported as broken. False when a quoted field is left open.
bool splitCsvLine(std::string_view line, std::vector<std::string>& fields);

struct PlayError {
    std::size_t line = 0;
    std::string message;
};

// "line 12: week: 23 is outside 1 to 22"
std::string describe(const PlayError& error);

// Which field of a record holds each of playColumns(), from the header row.
class PlayHeader {
  public:
    // Columns may come in any order and columns not needed are ignored. Every missing column
    // is reported: "not play-by-play data: the column X is missing".
    static std::variant<PlayHeader, std::vector<std::string>> read(
        const std::vector<std::string>& names);

    std::size_t fieldCount() const { return fieldCount_; }
    std::size_t fieldOf(std::size_t column) const { return fieldOf_[column]; }

  private:
    std::size_t fieldCount_ = 0;
    std::vector<std::size_t> fieldOf_;
};

// Reads a play-by-play file fed to it one line at a time, the header first, so it serves a file
// as well as a text. Every broken row is reported with its line and left out; blank lines are
// passed over.
class PlayReader {
  public:
    static constexpr std::size_t kNoErrorLimit = SIZE_MAX;

    // Stops collecting once maxErrors errors were reported.
    explicit PlayReader(std::size_t maxErrors = kNoErrorLimit);

    // False once further lines would be ignored: the header is not play-by-play data, or the
    // error limit was reached.
    bool addLine(std::string_view line);
    // After the last line: reports a file without even a header.
    void finish();

    const std::vector<Play>& plays() const { return plays_; }
    const std::vector<PlayError>& errors() const { return errors_; }
    // Plays of the preseason and the postseason, left out without an error.
    std::size_t skippedPlays() const { return skipped_; }
    bool stopped() const { return stopped_; }

  private:
    void readHeader(std::string_view line);
    void readRow(std::string_view line);
    bool readValues(Play& play);
    bool checkSeason(const Play& play);
    void report(std::string message);

    std::size_t maxErrors_;
    std::size_t line_ = 0;
    std::optional<PlayHeader> header_;
    std::optional<int> season_;
    std::vector<std::string> fields_;
    std::vector<Play> plays_;
    std::vector<PlayError> errors_;
    std::size_t skipped_ = 0;
    bool stopped_ = false;
};

}  // namespace qff
