#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data02/intake/Playbyplay.h"

namespace qff {
namespace {

using ::testing::IsEmpty;

// One game's plays in a column order of their own, among columns the reader does not need; the
// preseason play on line 2 is left out.
constexpr std::string_view kGame =
    R"csv(play_id,game_id,old_game_id,home_team,season_type,week,posteam,defteam,play_type,yards_gained,desc,passer_player_id,passer_player_name,receiver_player_id,receiver_player_name,rusher_player_id,rusher_player_name,kicker_player_id,kicker_player_name,complete_pass,pass_touchdown,rush_touchdown,return_touchdown,td_team,td_player_id,td_player_name,interception,sack,safety,fumble_lost,field_goal_result,kick_distance,extra_point_result,two_point_conv_result,return_yards,punt_returner_player_id,kickoff_returner_player_id,interception_player_id,fumble_recovery_1_team,fumble_recovery_1_player_id,two_point_attempt,season
40,2024_00_BAL_KC,2024090500,KC,PRE,1,KC,BAL,run,3,"(8:00) C.Dunn up the middle to KC 33 for 3 yards.",NA,NA,NA,NA,00-0030003,C.Dunn,NA,NA,0,0,0,0,NA,NA,NA,0,0,0,0,NA,NA,NA,NA,0,NA,NA,NA,NA,NA,0,2024
55,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,pass,27,"(14:10) A.Stone pass deep right to B.Reyes for 27 yards, TOUCHDOWN.",00-0030001,A.Stone,00-0030002,B.Reyes,NA,NA,NA,NA,1,1,0,0,KC,00-0030002,B.Reyes,0,0,0,0,NA,NA,NA,NA,0,NA,NA,NA,NA,NA,0,2024
78,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,extra_point,0,"D.Kell extra point is GOOD, Center-41.",NA,NA,NA,NA,NA,NA,00-0030004,D.Kell,0,0,0,0,NA,NA,NA,0,0,0,0,NA,33,good,NA,0,NA,NA,NA,NA,NA,0,2024
240,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,run,4,"(3:12) C.Dunn left end for 4 yards, TOUCHDOWN.",NA,NA,NA,NA,00-0030003,C.Dunn,NA,NA,0,0,1,0,KC,00-0030003,C.Dunn,0,0,0,0,NA,NA,NA,NA,0,NA,NA,NA,NA,NA,0,2024
612,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,field_goal,0,"(0:04) D.Kell 48 yard field goal is GOOD.",NA,NA,NA,NA,NA,NA,00-0030004,D.Kell,0,0,0,0,NA,NA,NA,0,0,0,0,made,48,NA,NA,0,NA,NA,NA,NA,NA,0,2024
1030,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,pass,0,"(9:41) A.Stone pass short left intended for B.Reyes INTERCEPTED by E.Ward at KC 40, returned 12 yards.",00-0030001,A.Stone,00-0030002,B.Reyes,NA,NA,NA,NA,0,0,0,0,NA,NA,NA,1,0,0,0,NA,NA,NA,NA,12,NA,NA,00-0030005,NA,NA,0,2024
1188,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,pass,-8,"(5:02) A.Stone sacked at KC 20 for -8 yards (E.Ward). He called it a ""bad read"".",00-0030001,A.Stone,NA,NA,NA,NA,NA,NA,0,0,0,0,NA,NA,NA,0,1,0,0,NA,NA,NA,NA,0,NA,NA,NA,NA,NA,0,2024
1350,2024_01_BAL_KC,2024090500,KC,REG,1,KC,BAL,punt,0,"(2:30) Punt is 45 yards, F.Lowe returns 78 yards, TOUCHDOWN.",NA,NA,NA,NA,NA,NA,NA,NA,0,0,0,1,BAL,00-0030006,F.Lowe,0,0,0,0,NA,45,NA,NA,78,00-0030006,NA,NA,NA,NA,0,2024
)csv";

PlayReader readLines(std::string_view text, std::size_t maxErrors = PlayReader::kNoErrorLimit) {
    PlayReader reader(maxErrors);
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        if (!reader.addLine(text.substr(0, end))) {
            break;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    reader.finish();
    return reader;
}

std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields;
    splitCsvLine(line, fields);
    return fields;
}

std::string_view lineOf(std::string_view text, std::size_t number) {
    for (std::size_t skipped = 1; skipped < number; ++skipped) {
        text.remove_prefix(text.find('\n') + 1);
    }
    return text.substr(0, text.find('\n'));
}

std::string quotedIfNeeded(const std::string& field) {
    if (field.find_first_of(",\"") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// The game's line 3 (a regular-season pass) with some values changed.
std::string passWith(const std::vector<std::pair<std::string_view, std::string_view>>& changes) {
    std::vector<std::string> names = fieldsOf(lineOf(kGame, 1));
    std::vector<std::string> fields = fieldsOf(lineOf(kGame, 3));
    for (auto [column, value] : changes) {
        fields[std::find(names.begin(), names.end(), column) - names.begin()] = value;
    }
    std::string line;
    for (const std::string& field : fields) {
        line += (line.empty() ? "" : ",") + quotedIfNeeded(field);
    }
    return line;
}

std::string passWith(std::string_view column, std::string_view value) {
    return passWith({{column, value}});
}

std::string withRows(const std::vector<std::string>& rows) {
    std::string text(lineOf(kGame, 1));
    for (const std::string& row : rows) {
        text += "\n" + row;
    }
    return text;
}

void expectSamePlay(const Play& actual, const Play& expected) {
    EXPECT_EQ(actual.line, expected.line);
    for (const PlayColumn& column : playColumns()) {
        SCOPED_TRACE(column.name);
        std::visit([&](auto member) { EXPECT_EQ(actual.*member, expected.*member); }, column.field);
    }
}

Play regularPlay(std::size_t line, int playId) {
    Play play;
    play.line = line;
    play.season = 2024;
    play.week = 1;
    play.seasonType = "REG";
    play.gameId = "2024_01_BAL_KC";
    play.playId = playId;
    play.offenseTeam = "KC";
    play.defenseTeam = "BAL";
    play.returnYards = 0;
    return play;
}

std::vector<Play> expectedGame() {
    Play pass = regularPlay(3, 55);
    pass.playType = "pass";
    pass.yardsGained = 27;
    pass.passerId = "00-0030001";
    pass.passerName = "A.Stone";
    pass.receiverId = "00-0030002";
    pass.receiverName = "B.Reyes";
    pass.completePass = true;
    pass.passTouchdown = true;
    pass.touchdownTeam = "KC";
    pass.touchdownPlayerId = "00-0030002";
    pass.touchdownPlayerName = "B.Reyes";

    Play extraPoint = regularPlay(4, 78);
    extraPoint.playType = "extra_point";
    extraPoint.yardsGained = 0;
    extraPoint.kickerId = "00-0030004";
    extraPoint.kickerName = "D.Kell";
    extraPoint.extraPointResult = "good";
    extraPoint.kickDistance = 33;

    Play run = regularPlay(5, 240);
    run.playType = "run";
    run.yardsGained = 4;
    run.rusherId = "00-0030003";
    run.rusherName = "C.Dunn";
    run.rushTouchdown = true;
    run.touchdownTeam = "KC";
    run.touchdownPlayerId = "00-0030003";
    run.touchdownPlayerName = "C.Dunn";

    Play fieldGoal = regularPlay(6, 612);
    fieldGoal.playType = "field_goal";
    fieldGoal.yardsGained = 0;
    fieldGoal.kickerId = "00-0030004";
    fieldGoal.kickerName = "D.Kell";
    fieldGoal.fieldGoalResult = "made";
    fieldGoal.kickDistance = 48;

    Play interception = regularPlay(7, 1030);
    interception.playType = "pass";
    interception.yardsGained = 0;
    interception.passerId = "00-0030001";
    interception.passerName = "A.Stone";
    interception.receiverId = "00-0030002";
    interception.receiverName = "B.Reyes";
    interception.interception = true;
    interception.interceptorId = "00-0030005";
    interception.returnYards = 12;

    Play sack = regularPlay(8, 1188);
    sack.playType = "pass";
    sack.yardsGained = -8;
    sack.passerId = "00-0030001";
    sack.passerName = "A.Stone";
    sack.sack = true;

    Play puntReturn = regularPlay(9, 1350);
    puntReturn.playType = "punt";
    puntReturn.yardsGained = 0;
    puntReturn.kickDistance = 45;
    puntReturn.returnYards = 78;
    puntReturn.puntReturnerId = "00-0030006";
    puntReturn.returnTouchdown = true;
    puntReturn.touchdownTeam = "BAL";
    puntReturn.touchdownPlayerId = "00-0030006";
    puntReturn.touchdownPlayerName = "F.Lowe";

    return {pass, extraPoint, run, fieldGoal, interception, sack, puntReturn};
}

TEST(PlaybyplayTest, ReadsEveryRegularSeasonPlayOfTheGame) {
    PlayReader reader = readLines(kGame);

    EXPECT_THAT(reader.errors(), IsEmpty());
    EXPECT_EQ(reader.skippedPlays(), 1u);
    std::vector<Play> expected = expectedGame();
    ASSERT_EQ(reader.plays().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        expectSamePlay(reader.plays()[i], expected[i]);
    }
}

TEST(PlaybyplayTest, SplitsQuotedFields) {
    struct Case {
        std::string_view line;
        std::vector<std::string> fields;
        bool closed;
    };
    for (const Case& c : {
             Case{"a,b,c", {"a", "b", "c"}, true},
             Case{"", {""}, true},
             Case{"a,,", {"a", "", ""}, true},
             Case{"\"x, y\",z", {"x, y", "z"}, true},
             Case{"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}, true},
             Case{"\"\",NA", {"", "NA"}, true},
             Case{"1,\"open, never closed", {"1", "open, never closed"}, false},
         }) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> fields{"left", "from", "before", "the", "call"};
        EXPECT_EQ(splitCsvLine(c.line, fields), c.closed);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(PlaybyplayTest, ReportsEveryMissingColumnInOneMessage) {
    std::string header = "season,season_type,game_id";
    PlayReader reader = readLines(header + "\n" + std::string(lineOf(kGame, 3)));

    EXPECT_TRUE(reader.stopped());
    EXPECT_THAT(reader.plays(), IsEmpty());
    ASSERT_EQ(reader.errors().size(), 1u);
    EXPECT_EQ(reader.errors().front().line, 1u);
    const std::string& message = reader.errors().front().message;
    EXPECT_TRUE(message.starts_with("not play-by-play data: the columns week, play_id, posteam"))
        << message;
    EXPECT_TRUE(message.ends_with(", two_point_attempt are missing")) << message;
}

TEST(PlaybyplayTest, AnEmptyFileIsNotPlayByPlayData) {
    PlayReader reader = readLines("");

    ASSERT_EQ(reader.errors().size(), 1u);
    EXPECT_EQ(reader.errors()[0].message, "not play-by-play data: the file is empty");
}

TEST(PlaybyplayTest, ReportsEachBrokenRowWithItsLine) {
    struct Case {
        std::string row;
        std::string message;
    };
    const std::vector<Case> cases = {
        {passWith("week", "23"), "week: 23 is outside 1 to 22"},
        {passWith("week", "0"), "week: 0 is outside 1 to 22"},
        {passWith("week", "NA"), "week: a number is needed, not NA"},
        {passWith("kick_distance", "-1"), "kick_distance: -1 is outside 0 to 110"},
        {passWith("yards_gained", "111"), "yards_gained: 111 is outside -110 to 110"},
        {passWith("return_yards", "-111"), "return_yards: -111 is outside -110 to 110"},
        {passWith("yards_gained", "12.5"), "yards_gained: \"12.5\" is not a number"},
        {passWith("play_id", "abc"), "play_id: \"abc\" is not a number"},
        {passWith("sack", "2"), "sack: \"2\" is not 0 or 1"},
        {passWith("season", "2023"), "season: 2023 differs from the file's season 2024"},
        {passWith("desc", "short") + ",extra", "43 fields where the header has 42"},
        {"1,\"never closed", "a quoted field is not closed"},
    };
    std::vector<std::string> rows = {std::string(lineOf(kGame, 4))};
    for (const Case& c : cases) {
        rows.push_back(c.row);
    }
    rows.push_back(std::string(lineOf(kGame, 5)));

    PlayReader reader = readLines(withRows(rows));

    ASSERT_EQ(reader.errors().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(describe(reader.errors()[i]),
                  "line " + std::to_string(i + 3) + ": " + cases[i].message);
    }
    ASSERT_EQ(reader.plays().size(), 2u);
    EXPECT_EQ(reader.plays()[0].line, 2u);
    EXPECT_EQ(reader.plays()[1].line, cases.size() + 3);
}

TEST(PlaybyplayTest, MissingValuesAreEmptyOrFalse) {
    std::string row = passWith({{"play_id", "NA"},
                                {"posteam", "NA"},
                                {"yards_gained", "NA"},
                                {"passer_player_id", "NA"},
                                {"passer_player_name", ""},
                                {"complete_pass", "NA"},
                                {"pass_touchdown", ""},
                                {"td_team", "NA"},
                                {"return_yards", "NA"}});
    PlayReader reader = readLines(withRows({row}));

    ASSERT_EQ(reader.plays().size(), 1u);
    const Play& play = reader.plays()[0];
    EXPECT_EQ(play.playId, std::nullopt);
    EXPECT_EQ(play.offenseTeam, "");
    EXPECT_EQ(play.yardsGained, std::nullopt);
    EXPECT_EQ(play.passerId, "");
    EXPECT_EQ(play.passerName, "");
    EXPECT_FALSE(play.completePass);
    EXPECT_FALSE(play.passTouchdown);
    EXPECT_EQ(play.touchdownTeam, "");
    EXPECT_EQ(play.returnYards, std::nullopt);
    EXPECT_EQ(play.receiverName, "B.Reyes");
}

TEST(PlaybyplayTest, WholeNumbersMayHaveAZeroFraction) {
    PlayReader reader = readLines(withRows({passWith("yards_gained", "27.0")}));

    ASSERT_EQ(reader.plays().size(), 1u);
    EXPECT_EQ(reader.plays()[0].yardsGained, 27);
}

TEST(PlaybyplayTest, StopsAtTheErrorLimit) {
    std::string bad = passWith("week", "23");
    PlayReader reader(2);

    EXPECT_TRUE(reader.addLine(lineOf(kGame, 1)));
    EXPECT_TRUE(reader.addLine(bad));
    EXPECT_FALSE(reader.addLine(bad));
    EXPECT_FALSE(reader.addLine(lineOf(kGame, 3)));

    EXPECT_TRUE(reader.stopped());
    EXPECT_EQ(reader.errors().size(), 2u);
    EXPECT_THAT(reader.plays(), IsEmpty());
}

TEST(PlaybyplayTest, PlaysOutsideTheRegularSeasonAreSkipped) {
    PlayReader reader =
        readLines(withRows({passWith("season_type", "POST"), passWith("season_type", "PRE"),
                            std::string(lineOf(kGame, 3))}));

    EXPECT_THAT(reader.errors(), IsEmpty());
    EXPECT_EQ(reader.skippedPlays(), 2u);
    ASSERT_EQ(reader.plays().size(), 1u);
    EXPECT_EQ(reader.plays()[0].line, 4u);
}

}  // namespace
}  // namespace qff
