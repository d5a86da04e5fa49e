#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data02/intake/Playbyplay.h"
#include "data02/storage/Ptsfile.h"

namespace qff {

class PlayIds;
class Pro;
class Singleton;

// The position the season's player file already gives one of our ids; nothing for a player it
// does not know.
using KnownPosition = std::function<std::optional<int>(int id)>;

// The weekly statistics of a season's plays, as fantasy football counts them. The rules where
// the data is silent or counts otherwise live in Pbpstats.cpp, one function each.
class PlayTally {
  public:
    PlayTally(int year, const Pro& pro, PlayIds& ids, KnownPosition knownPosition);

    // Counts one play. A play naming a team the season lacks is reported with its line and left
    // out; a touchdown past the eight slots of its kind is reported and only it is left out.
    void add(const Play& play);

    // Weeks counted from 0, as the records keep them.
    std::set<int> weeks() const;
    // The records of one week: every player who played, then the DEF and SPE unit of every team
    // that played, by id.
    std::vector<PtsRecord> weekRecords(int week) const;
    // A roster-update record of every player who appears, by id.
    std::vector<PtsRecord> rosterRecords() const;
    const std::vector<PlayError>& errors() const { return errors_; }

  private:
    struct Line {
        std::map<int, int> values;
        // Lengths by the first code of their slots.
        std::map<int, std::vector<int>> slots;
    };
    struct Person {
        std::string name;
        // How many of the plays counted show him in each role (QB, RB, WR, PK).
        std::map<int, int> roles;
        // The team of his latest play.
        int team = 0;
    };
    // (week, id) for a player, (week, unit id) for a unit.
    using Key = std::pair<int, int>;

    struct Teams;
    std::optional<Teams> teamsOf(const Play& play);
    std::optional<int> touchdownTeam(const Play& play, int offense, int defense,
                                     std::string& error) const;
    std::optional<int> personId(const Play& play, const std::string& publicId,
                                const std::string& name, int team, int role);
    void countPlay(const Play& play, const Teams& teams);
    void countPass(const Play& play, const Teams& teams);
    void countRun(const Play& play, const Teams& teams);
    void countKick(const Play& play, const Teams& teams);
    void countDefense(const Play& play, const Teams& teams);
    void countReturn(const Play& play, const Teams& teams);
    void countScore(const Play& play, const Teams& teams);
    void countConversion(const Play& play, const Teams& teams);
    void addValue(int week, int id, int code, int amount);
    void addSlot(const Play& play, int id, int firstCode, int length);
    void addUnits(int week, int team);
    int pointsAllowed(int week, int team) const;
    int positionOf(int id, const Person& person) const;
    PtsRecord recordOf(const Key& key, const Line& line) const;
    void report(const Play& play, std::string message);

    int year_;
    const Pro& pro_;
    PlayIds& ids_;
    KnownPosition knownPosition_;
    std::map<int, Person> people_;
    std::map<Key, int> teamOfWeek_;
    std::map<Key, Line> lines_;
    // The NFL team and position of each unit id.
    std::map<int, std::pair<int, int>> units_;
    // Points each team scored, by game.
    std::map<std::string, std::map<int, int>> gamePoints_;
    std::map<std::string, int> gameWeek_;
    std::vector<PlayError> errors_;
};

struct PbpImportOptions {
    // Counted from 1; every week of the data when empty.
    std::optional<int> week;
    // Writes what could be counted even when some plays were reported.
    bool skipBadRows = false;
};

struct PbpImportReport {
    std::vector<std::filesystem::path> files;
    // Counted from 1.
    std::vector<int> weeks;
    std::size_t players = 0;
    std::vector<PlayError> errors;
    bool written = false;
};

// Turns the plays of the open season into its roster update and one statistics file per week in
// Download, and saves the play-by-play ids once. Nothing is written when a play was reported
// (unless skipBadRows) or the season's id file cannot be read.
PbpImportReport importPlayByPlay(Singleton& context, std::span<const Play> plays,
                                 const PbpImportOptions& options);

}  // namespace qff
