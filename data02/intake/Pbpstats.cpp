#include "data02/intake/Pbpstats.h"

#include <algorithm>
#include <system_error>
#include <tuple>

#include "data02/diag/Status.h"
#include "data02/intake/Pbpids.h"
#include "data02/intake/StatsWeeks.h"
#include "data02/model/Mapfact.h"
#include "data02/model/Player.h"
#include "data02/model/Pro.h"
#include "data02/season/Single.h"

namespace qff {

namespace {

// Statistic codes of the weekly block that Player.h does not name.
constexpr int kPassesThrown = 9;
constexpr int kPassesCompleted = 10;
constexpr int kInterceptionsThrown = 11;
constexpr int kPassTds = 13;
constexpr int kPassedConversions = 23;
constexpr int kRushes = 24;
constexpr int kRushTds = 26;
constexpr int kRushedConversions = 36;
constexpr int kReceptions = 37;
constexpr int kReceivedTds = 39;
constexpr int kCaughtConversions = 49;
constexpr int kExtraPoints = 50;
constexpr int kFieldGoals = 51;
constexpr int kReturnYards = 61;
constexpr int kReturnTds = 62;
constexpr int kInterceptions = 72;
constexpr int kFumblesRecovered = 73;
constexpr int kSacks = 74;
constexpr int kSafeties = 75;
constexpr int kYardsAllowed = 76;
constexpr int kPointsAllowed = 77;
constexpr int kDefensiveTds = 78;

// ---- How the data is counted. Every rule where the data is silent or counts otherwise. ----

// Kneels, spikes, penalties without a play and the like change no statistic.
bool isCounted(const Play& play) {
    static const std::set<std::string, std::less<>> counted = {"pass",        "run",  "field_goal",
                                                               "extra_point", "punt", "kickoff"};
    return counted.count(play.playType) > 0;
}

// A sack is no pass attempt, and its yards are nobody's rushing yards.
bool isPassAttempt(const Play& play) {
    return play.playType == "pass" && !play.sack && !play.twoPointAttempt && !play.passerId.empty();
}

bool isRush(const Play& play) {
    return play.playType == "run" && !play.twoPointAttempt && !play.rusherId.empty();
}

// The whole gain goes to the receiver or rusher the data names: the data read keeps no yards per
// lateral, and the one who scores (td_player_id) gets the touchdown.
const std::string& scorerOf(const Play& play, const std::string& carrier) {
    return play.touchdownPlayerId.empty() ? carrier : play.touchdownPlayerId;
}

// A touchdown's slot holds its length; a length of 0 would read as an empty slot, so the
// shortest touchdown is 1 yard.
int touchdownLength(int yards) {
    return std::max(1, yards);
}

// Returns are measured by the return's yards; a fumble return the data gives none for counts
// 1 yard, so it is still a touchdown.
int returnLength(const Play& play) {
    return touchdownLength(play.returnYards.value_or(0));
}

// A fumble the offense lost is a recovery of the team that fell on it.
bool recoversFumble(const Play& play) {
    return play.fumbleLost && !play.fumbleRecoveryTeam.empty();
}

bool isKick(const Play& play) {
    return play.playType == "punt" || play.playType == "kickoff";
}

// On a kickoff the data names the receiving team as the offense, on a punt the kicking team.
int returningTeam(const Play& play, int offense, int defense) {
    return play.playType == "kickoff" ? offense : defense;
}

// A touchdown by the team without the ball on an offensive play (an interception or a fumble
// returned, by whoever recovered it) is a defensive TD; on a punt or kickoff it is a special
// teams TD.
bool isDefensiveTouchdown(const Play& play) {
    return play.returnTouchdown && !isKick(play);
}

// Points: touchdown 6, extra point 1, two-point conversion 2, field goal 3, safety 2 for the
// defense. A team's points allowed are those its opponent scored in the game.
constexpr int kTouchdownPoints = 6;
constexpr int kExtraPointPoints = 1;
constexpr int kConversionPoints = 2;
constexpr int kFieldGoalPoints = 3;
constexpr int kSafetyPoints = 2;

// Yards allowed: the offense's net yards on passes and runs, sacks taken off.
bool countsTowardYardsAllowed(const Play& play) {
    return (play.playType == "pass" || play.playType == "run") && !play.twoPointAttempt;
}

// A player's position: the one the season's player file already gives him; else the role of most
// of his plays, a tie going to the first of QB, RB, WR, PK. A receiver is a WR, since plays
// cannot tell a WR from a TE.
int positionFromRoles(const std::map<int, int>& roles) {
    int best = kWR;
    int most = 0;
    for (const auto& [role, count] : roles) {
        if (count > most) {
            best = role;
            most = count;
        }
    }
    return best;
}

// ---- End of the rules. ----

std::string slotKind(int firstCode) {
    switch (firstCode) {
        case kPassTds:
            return "passing TDs";
        case kRushTds:
            return "rushing TDs";
        case kReceivedTds:
            return "receiving TDs";
        case kFieldGoals:
            return "field goals";
        case kReturnTds:
            return "return TDs";
        default:
            return "defensive TDs";
    }
}

}  // namespace

struct PlayTally::Teams {
    int offense = 0;
    int defense = 0;
    // The team a touchdown of the play goes to.
    int scorer = 0;
    // The team that took the ball away by a fumble.
    std::optional<int> recovering;
};

PlayTally::PlayTally(int year, const Pro& pro, PlayIds& ids, KnownPosition knownPosition)
    : year_(year), pro_(pro), ids_(ids), knownPosition_(std::move(knownPosition)) {}

void PlayTally::report(const Play& play, std::string message) {
    errors_.push_back({play.line, std::move(message)});
}

void PlayTally::add(const Play& play) {
    if (!isCounted(play)) {
        return;
    }
    if (play.season != year_) {
        report(play, "the play belongs to the " + std::to_string(play.season) + " season, not " +
                         std::to_string(year_));
        return;
    }
    if (play.week > Pro::weeksOf(year_)) {
        report(play, "week " + std::to_string(play.week) + " is not a week of the " +
                         std::to_string(year_) + " season");
        return;
    }
    if (std::optional<Teams> teams = teamsOf(play)) {
        countPlay(play, *teams);
    }
}

// The team the data names as scoring; where it names none, the offense for a pass or run, the
// defense for a return of a turnover, the returning team for a punt or kickoff.
std::optional<int> PlayTally::touchdownTeam(const Play& play, int offense, int defense,
                                            std::string& error) const {
    if (!play.touchdownTeam.empty()) {
        return teamIndexOf(play.touchdownTeam, year_, pro_, error);
    }
    if (isKick(play)) {
        return returningTeam(play, offense, defense);
    }
    return play.returnTouchdown ? defense : offense;
}

std::optional<PlayTally::Teams> PlayTally::teamsOf(const Play& play) {
    std::string error;
    std::optional<int> offense = teamIndexOf(play.offenseTeam, year_, pro_, error);
    std::optional<int> defense =
        offense ? teamIndexOf(play.defenseTeam, year_, pro_, error) : std::nullopt;
    std::optional<int> scorer =
        defense ? touchdownTeam(play, *offense, *defense, error) : std::nullopt;
    std::optional<int> recovering;
    if (scorer && recoversFumble(play)) {
        recovering = teamIndexOf(play.fumbleRecoveryTeam, year_, pro_, error);
    }
    if (!scorer || (recoversFumble(play) && !recovering)) {
        report(play, error);
        return std::nullopt;
    }
    return Teams{*offense, *defense, *scorer, recovering};
}

void PlayTally::countPlay(const Play& play, const Teams& teams) {
    int week = play.week - 1;
    addUnits(week, teams.offense);
    addUnits(week, teams.defense);
    gameWeek_[play.gameId] = week;
    // A team that never scores still played the game.
    gamePoints_[play.gameId].try_emplace(teams.offense, 0);
    gamePoints_[play.gameId].try_emplace(teams.defense, 0);
    countPass(play, teams);
    countRun(play, teams);
    countKick(play, teams);
    countConversion(play, teams);
    countDefense(play, teams);
    countReturn(play, teams);
    countScore(play, teams);
}

std::optional<int> PlayTally::personId(const Play& play, const std::string& publicId,
                                       const std::string& name, int team, int role) {
    std::optional<int> id = ids_.idFor(publicId);
    if (!id) {
        report(play, "no id for the player " + publicId + ": " + ids_.lastError());
        return std::nullopt;
    }
    Person& person = people_[*id];
    if (!name.empty()) {
        person.name = name;
    }
    person.team = team;
    ++person.roles[role];
    teamOfWeek_[{play.week - 1, *id}] = team;
    return id;
}

void PlayTally::countPass(const Play& play, const Teams& teams) {
    if (!isPassAttempt(play)) {
        return;
    }
    int week = play.week - 1;
    int yards = play.yardsGained.value_or(0);
    std::optional<int> passer = personId(play, play.passerId, play.passerName, teams.offense, kQB);
    if (!passer) {
        return;
    }
    addValue(week, *passer, kPassesThrown, 1);
    addValue(week, *passer, kInterceptionsThrown, play.interception ? 1 : 0);
    if (!play.completePass || play.receiverId.empty()) {
        return;
    }
    addValue(week, *passer, kPassesCompleted, 1);
    addValue(week, *passer, kPassYards, yards);
    std::optional<int> receiver =
        personId(play, play.receiverId, play.receiverName, teams.offense, kWR);
    if (!receiver) {
        return;
    }
    addValue(week, *receiver, kReceptions, 1);
    addValue(week, *receiver, kReceivingYards, yards);
    if (!play.passTouchdown) {
        return;
    }
    addSlot(play, *passer, kPassTds, touchdownLength(yards));
    const std::string& scorer = scorerOf(play, play.receiverId);
    std::optional<int> scorerId =
        scorer == play.receiverId
            ? receiver
            : personId(play, scorer, play.touchdownPlayerName, teams.offense, kWR);
    if (scorerId) {
        addSlot(play, *scorerId, kReceivedTds, touchdownLength(yards));
    }
}

void PlayTally::countRun(const Play& play, const Teams& teams) {
    if (!isRush(play)) {
        return;
    }
    int week = play.week - 1;
    int yards = play.yardsGained.value_or(0);
    std::optional<int> rusher = personId(play, play.rusherId, play.rusherName, teams.offense, kRB);
    if (!rusher) {
        return;
    }
    addValue(week, *rusher, kRushes, 1);
    addValue(week, *rusher, kRushYards, yards);
    if (!play.rushTouchdown) {
        return;
    }
    const std::string& scorer = scorerOf(play, play.rusherId);
    std::optional<int> scorerId =
        scorer == play.rusherId
            ? rusher
            : personId(play, scorer, play.touchdownPlayerName, teams.offense, kRB);
    if (scorerId) {
        addSlot(play, *scorerId, kRushTds, touchdownLength(yards));
    }
}

void PlayTally::countKick(const Play& play, const Teams& teams) {
    bool fieldGoal = play.playType == "field_goal" && play.fieldGoalResult == "made";
    bool extraPoint = play.playType == "extra_point" && play.extraPointResult == "good";
    if ((!fieldGoal && !extraPoint) || play.kickerId.empty()) {
        return;
    }
    std::optional<int> kicker = personId(play, play.kickerId, play.kickerName, teams.offense, kPK);
    if (!kicker) {
        return;
    }
    if (extraPoint) {
        addValue(play.week - 1, *kicker, kExtraPoints, 1);
    } else {
        addSlot(play, *kicker, kFieldGoals, play.kickDistance.value_or(0));
    }
}

void PlayTally::countConversion(const Play& play, const Teams& teams) {
    if (!play.twoPointAttempt || play.twoPointResult != "success") {
        return;
    }
    auto credit = [&](const std::string& publicId, const std::string& name, int role, int code) {
        if (publicId.empty()) {
            return;
        }
        if (std::optional<int> id = personId(play, publicId, name, teams.offense, role)) {
            addValue(play.week - 1, *id, code, 1);
        }
    };
    if (play.playType == "pass") {
        credit(play.passerId, play.passerName, kQB, kPassedConversions);
        credit(play.receiverId, play.receiverName, kWR, kCaughtConversions);
    } else {
        credit(play.rusherId, play.rusherName, kRB, kRushedConversions);
    }
}

void PlayTally::countDefense(const Play& play, const Teams& teams) {
    int week = play.week - 1;
    int defense = Pro::unitId(teams.defense, kDefenseUnit);
    addValue(week, defense, kSacks, play.sack ? 1 : 0);
    addValue(week, defense, kInterceptions, play.interception ? 1 : 0);
    addValue(week, defense, kSafeties, play.safety ? 1 : 0);
    if (countsTowardYardsAllowed(play)) {
        addValue(week, defense, kYardsAllowed, play.yardsGained.value_or(0));
    }
    if (teams.recovering) {
        addUnits(week, *teams.recovering);
        addValue(week, Pro::unitId(*teams.recovering, kDefenseUnit), kFumblesRecovered, 1);
    }
    if (isDefensiveTouchdown(play)) {
        addSlot(play, Pro::unitId(teams.scorer, kDefenseUnit), kDefensiveTds, returnLength(play));
    }
}

void PlayTally::countReturn(const Play& play, const Teams& teams) {
    if (!isKick(play)) {
        return;
    }
    int week = play.week - 1;
    int unit = Pro::unitId(returningTeam(play, teams.offense, teams.defense), kSpecialTeamsUnit);
    addValue(week, unit, kReturnYards, play.returnYards.value_or(0));
    if (play.returnTouchdown) {
        addSlot(play, Pro::unitId(teams.scorer, kSpecialTeamsUnit), kReturnTds, returnLength(play));
    }
}

void PlayTally::countScore(const Play& play, const Teams& teams) {
    std::map<int, int>& points = gamePoints_[play.gameId];
    if (play.passTouchdown || play.rushTouchdown || play.returnTouchdown) {
        points[teams.scorer] += kTouchdownPoints;
    }
    if (play.extraPointResult == "good") {
        points[teams.offense] += kExtraPointPoints;
    }
    if (play.twoPointResult == "success") {
        points[teams.offense] += kConversionPoints;
    }
    if (play.fieldGoalResult == "made") {
        points[teams.offense] += kFieldGoalPoints;
    }
    if (play.safety) {
        points[teams.defense] += kSafetyPoints;
    }
}

void PlayTally::addValue(int week, int id, int code, int amount) {
    lines_[{week, id}].values[code] += amount;
}

void PlayTally::addSlot(const Play& play, int id, int firstCode, int length) {
    std::vector<int>& slots = lines_[{play.week - 1, id}].slots[firstCode];
    if (slots.size() == kSlotsPerGroup) {
        std::string who = Pro::isUnitId(id) ? "a team unit" : people_[id].name;
        report(play, "more than eight " + slotKind(firstCode) + " in week " +
                         std::to_string(play.week) + " for " + who);
        return;
    }
    slots.push_back(length);
}

void PlayTally::addUnits(int week, int team) {
    for (int position : {kDefenseUnit, kSpecialTeamsUnit}) {
        int id = Pro::unitId(team, position);
        lines_[{week, id}];
        units_[id] = {team, position};
    }
}

std::set<int> PlayTally::weeks() const {
    std::set<int> weeks;
    for (const auto& [key, line] : lines_) {
        weeks.insert(key.first);
    }
    return weeks;
}

int PlayTally::pointsAllowed(int week, int team) const {
    int allowed = 0;
    for (const auto& [game, points] : gamePoints_) {
        if (gameWeek_.at(game) != week || points.count(team) == 0) {
            continue;
        }
        for (const auto& [scorer, scored] : points) {
            allowed += scorer == team ? 0 : scored;
        }
    }
    return allowed;
}

int PlayTally::positionOf(int id, const Person& person) const {
    std::optional<int> known = knownPosition_ ? knownPosition_(id) : std::nullopt;
    return known ? *known : positionFromRoles(person.roles);
}

PtsRecord PlayTally::recordOf(const Key& key, const Line& line) const {
    auto [week, id] = key;
    PtsRecord record;
    record.week = week;
    record.id = id;
    if (Pro::isUnitId(id)) {
        std::tie(record.team, record.position) = units_.at(id);
        record.name = std::string(pro_.teamName(false, record.team)) + " " +
                      pro_.positionName(true, record.position);
    } else {
        const Person& person = people_.at(id);
        record.name = person.name;
        record.team = teamOfWeek_.at(key);
        record.position = positionOf(id, person);
    }
    if (record.position == kDefenseUnit) {
        record.values.emplace_back(kPointsAllowed, pointsAllowed(week, record.team));
    }
    for (const auto& [code, value] : line.values) {
        if (value != 0) {
            record.values.emplace_back(code, value);
        }
    }
    for (const auto& [firstCode, lengths] : line.slots) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            record.values.emplace_back(firstCode + static_cast<int>(i), lengths[i]);
        }
    }
    return record;
}

std::vector<PtsRecord> PlayTally::weekRecords(int week) const {
    std::vector<PtsRecord> records;
    for (auto it = lines_.lower_bound({week, 0}); it != lines_.end() && it->first.first == week;
         ++it) {
        records.push_back(recordOf(it->first, it->second));
    }
    return records;
}

std::vector<PtsRecord> PlayTally::rosterRecords() const {
    std::vector<PtsRecord> records;
    for (const auto& [id, person] : people_) {
        records.push_back({person.name, person.team, positionOf(id, person), id, kRosterWeek, {}});
    }
    return records;
}

namespace {

std::optional<int> storedPositionOf(Singleton& context, int id) {
    const Player* player = context.mapFactory().players().findFirst(1, id);
    return player ? std::optional<int>(player->storedPosition()) : std::nullopt;
}

bool writeRecords(const std::filesystem::path& file, int year,
                  const std::vector<PtsRecord>& records, PbpImportReport& report) {
    std::string error;
    if (writePtsFile(file, year, records, error) != kOk) {
        report.errors.push_back({0, error});
        return false;
    }
    report.files.push_back(file);
    return true;
}

// The id mapping first: the files written after it name players by its ids.
void writeSeasonFiles(Singleton& context, int year, PlayIds& ids, const PlayTally& tally,
                      PbpImportReport& report) {
    std::filesystem::path folder = downloadFolder(context.workdir());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ids.save()) {
        report.errors.push_back({0, ids.lastError()});
        return;
    }
    if (!writeRecords(folder / rosterUpdateName(year), year, tally.rosterRecords(), report)) {
        return;
    }
    for (int week : report.weeks) {
        if (!writeRecords(folder / weekStatisticsName(year, week), year,
                          tally.weekRecords(week - 1), report)) {
            return;
        }
    }
    report.written = true;
}

}  // namespace

PbpImportReport importPlayByPlay(Singleton& context, std::span<const Play> plays,
                                 const PbpImportOptions& options) {
    PbpImportReport report;
    int year = context.playerFile().year();
    PlayIds ids(context.workdir(), year, playerIdsOf(context.mapFactory().players()));
    if (!ids.load()) {
        report.errors.push_back({0, ids.lastError()});
        return report;
    }
    PlayTally tally(year, context.pro(), ids,
                    [&context](int id) { return storedPositionOf(context, id); });
    for (const Play& play : plays) {
        if (!options.week || play.week == *options.week) {
            tally.add(play);
        }
    }
    report.errors = tally.errors();
    for (int week : tally.weeks()) {
        report.weeks.push_back(week + 1);
    }
    report.players = tally.rosterRecords().size();
    if (report.weeks.empty()) {
        std::string which = options.week ? "week " + std::to_string(*options.week) : "the season";
        report.errors.push_back({0, "the data holds no play of " + which + " to count"});
    }
    if (report.errors.empty() || (options.skipBadRows && !report.weeks.empty())) {
        writeSeasonFiles(context, year, ids, tally, report);
    }
    return report;
}

}  // namespace qff
