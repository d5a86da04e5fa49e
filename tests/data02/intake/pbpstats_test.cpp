#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data02/intake/Pbpids.h"
#include "data02/intake/Pbpstats.h"
#include "data02/model/Player.h"
#include "data02/model/Pro.h"
#include "tests/support/SeasonFixture.h"
#include "tests/support/TempDir.h"

namespace qff {
namespace {

using test::readText;
using test::TempDir;

constexpr int kYear = 2003;

// Two games of 2003: New England at Buffalo in week 1 (drives with passes, a sack, an
// interception, a passing and a rushing TD, extra points, a field goal and a punt returned for a
// TD, a fumble returned for a TD) and a few plays of New England at the Jets in week 2, a
// two-point conversion among them.
std::string gameText() {
    return readText(std::filesystem::path(QFF_PBP_DIR) / "game2003.csv");
}

std::vector<Play> playsOf(const std::string& text) {
    PlayReader reader;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        reader.addLine(std::string_view(text).substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    reader.finish();
    EXPECT_TRUE(reader.errors().empty()) << describe(reader.errors().front());
    return reader.plays();
}

using Values = std::map<int, int>;

Values valuesOf(const PtsRecord& record) {
    return Values(record.values.begin(), record.values.end());
}

class PlayTallyTest : public ::testing::Test {
  protected:
    PlayTallyTest() { pro_.setSeason(kYear); }

    std::vector<PtsRecord> weekOne(KnownPosition known = {}) { return weekOf(0, std::move(known)); }

    std::vector<PtsRecord> weekOf(int week, KnownPosition known = {}) {
        PlayIds ids(dir_.path(), kYear, {});
        EXPECT_TRUE(ids.load());
        PlayTally tally(kYear, pro_, ids, std::move(known));
        for (const Play& play : playsOf(gameText())) {
            tally.add(play);
        }
        EXPECT_TRUE(tally.errors().empty()) << describe(tally.errors().front());
        return tally.weekRecords(week);
    }

    const PtsRecord* named(const std::vector<PtsRecord>& records, const std::string& name) {
        for (const PtsRecord& record : records) {
            if (record.name == name) {
                return &record;
            }
        }
        return nullptr;
    }

    int unitOf(const std::string& team, int position) {
        std::string error;
        return Pro::unitId(*teamIndexOf(team, kYear, pro_, error), position);
    }

    TempDir dir_;
    MyMemory memory_{dir_ / "mem_log.txt"};
    StrBuf ring_{memory_};
    Pro pro_{ring_};
};

struct PlayerCase {
    std::string name;
    int position;
    Values values;
};

TEST_F(PlayTallyTest, PlayersGetTheWeekAsFantasyFootballCountsIt) {
    // The sack is no attempt, the kickoffs are nobody's kicks, the receiver of the intercepted
    // pass caught nothing, and the penalty without a play counts for nothing.
    const std::vector<PlayerCase> cases = {
        {"T.Passer", kQB, {{9, 3}, {10, 2}, {12, 37}, {13, 25}}},
        {"D.Catcher", kWR, {{37, 2}, {38, 37}, {39, 25}}},
        {"C.Back", kRB, {{24, 2}, {25, 7}, {26, 3}}},
        {"A.Kicker", kPK, {{50, 3}}},
        {"W.Runner", kRB, {{24, 3}, {25, 12}}},
        {"D.Thrower", kQB, {{9, 1}, {11, 1}}},
        {"R.Leg", kPK, {{50, 1}, {51, 41}}},
    };
    std::vector<PtsRecord> records = weekOne();
    std::size_t players = 0;
    for (const PtsRecord& record : records) {
        players += Pro::isUnitId(record.id) ? 0 : 1;
    }
    EXPECT_EQ(players, cases.size());
    for (const PlayerCase& c : cases) {
        const PtsRecord* record = named(records, c.name);
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->position, c.position) << c.name;
        EXPECT_EQ(record->week, 0) << c.name;
        EXPECT_EQ(valuesOf(*record), c.values) << c.name;
    }
}

TEST_F(PlayTallyTest, TeamUnitsGetDefenseAndReturnsWithThePointsTheOpponentScored) {
    // New England scored 21 (three TDs, three extra points), Buffalo 10 (a field goal, a punt
    // returned 70 yards and its extra point). Yards allowed are net of the sack. The fumble New
    // England returned for a TD is its defense's, 1 yard long as the data gives no length.
    const std::vector<std::pair<int, Values>> cases = {
        {unitOf("NE", kDefenseUnit), {{72, 1}, {73, 1}, {76, 12}, {77, 10}, {78, 1}}},
        {unitOf("BUF", kDefenseUnit), {{74, 1}, {76, 37}, {77, 21}}},
        {unitOf("NE", kSpecialTeamsUnit), {{61, 42}}},
        {unitOf("BUF", kSpecialTeamsUnit), {{61, 118}, {62, 70}}},
    };
    std::vector<PtsRecord> records = weekOne();
    for (const auto& [id, values] : cases) {
        auto found = std::find_if(records.begin(), records.end(),
                                  [id = id](const PtsRecord& r) { return r.id == id; });
        ASSERT_NE(found, records.end()) << id;
        EXPECT_EQ(valuesOf(*found), values) << found->name;
    }
    EXPECT_EQ(records.size(), 7u + cases.size());
}

TEST_F(PlayTallyTest, ATwoPointConversionCountsForPasserAndReceiverAndIsNoAttempt) {
    std::vector<PtsRecord> records = weekOf(1);
    EXPECT_EQ(valuesOf(*named(records, "T.Passer")), (Values{{9, 1}, {10, 1}, {12, 9}, {23, 1}}));
    EXPECT_EQ(valuesOf(*named(records, "B.Tight")), (Values{{37, 1}, {38, 9}, {49, 1}}));
}

TEST_F(PlayTallyTest, AReceiverIsAWideReceiverUnlessTheSeasonKnowsHim) {
    EXPECT_EQ(named(weekOne(), "D.Catcher")->position, kWR);

    int catcher = named(weekOne(), "D.Catcher")->id;
    auto knownTightEnd = [catcher](int id) {
        return id == catcher ? std::optional<int>(kTE) : std::nullopt;
    };
    EXPECT_EQ(named(weekOne(knownTightEnd), "D.Catcher")->position, kTE);
}

class PlayByPlayImportTest : public test::SeasonFixture {
  protected:
    void SetUp() override {
        SeasonFixture::SetUp();
        openNewSeason(kYear);
    }

    PbpImportReport import(const std::string& text, PbpImportOptions options = {}) {
        std::vector<Play> plays = playsOf(text);
        return importPlayByPlay(context(), plays, options);
    }

    std::filesystem::path download(const std::string& name) const {
        return dir_ / "Download" / name;
    }

    std::map<std::string, int> idsOf(const std::vector<std::string>& publicIds) {
        PlayIds ids(dir_.path(), kYear, {});
        EXPECT_TRUE(ids.load());
        std::map<std::string, int> found;
        for (const std::string& publicId : publicIds) {
            if (std::optional<int> id = ids.find(publicId)) {
                found[publicId] = *id;
            }
        }
        return found;
    }
};

TEST_F(PlayByPlayImportTest, WritesTheRosterUpdateAndAFilePerWeekTheSameEachTime) {
    PbpImportReport first = import(gameText());
    ASSERT_TRUE(first.written) << describe(first.errors.front());
    EXPECT_EQ(first.weeks, (std::vector<int>{1, 2}));
    EXPECT_EQ(first.players, 9u);
    std::vector<std::filesystem::path> files = {download("Update3.ros"), download("3_WK1.pts"),
                                                download("3_WK2.pts")};
    EXPECT_EQ(first.files, files);
    std::vector<std::string> bytes;
    for (const std::filesystem::path& file : files) {
        bytes.push_back(readText(file));
    }
    std::string ids = readText(dir_ / "PlayIds2003.txt");

    PbpImportReport second = import(gameText());
    ASSERT_TRUE(second.written);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(readText(files[i]), bytes[i]) << files[i];
    }
    EXPECT_EQ(readText(dir_ / "PlayIds2003.txt"), ids);
}

TEST_F(PlayByPlayImportTest, ALaterWeekFirstKeepsEveryIdItGave) {
    const std::vector<std::string> everyone = {"00-0000101", "00-0000102", "00-0000103",
                                               "00-0000104", "00-0000105", "00-0000201",
                                               "00-0000202", "00-0000203", "00-0000301"};
    ASSERT_TRUE(import(gameText(), {2, false}).written);
    EXPECT_FALSE(std::filesystem::exists(download("3_WK1.pts")));
    std::map<std::string, int> afterWeekTwo = idsOf(everyone);
    EXPECT_EQ(afterWeekTwo.size(), 3u);

    ASSERT_TRUE(import(gameText(), {1, false}).written);
    std::map<std::string, int> afterWeekOne = idsOf(everyone);
    EXPECT_EQ(afterWeekOne.size(), everyone.size());
    for (const auto& [publicId, id] : afterWeekTwo) {
        EXPECT_EQ(afterWeekOne[publicId], id) << publicId;
    }
    ASSERT_TRUE(import(gameText()).written);
    EXPECT_EQ(idsOf(everyone), afterWeekOne);
}

std::string withLine(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Eight more rushing TDs by C.Back in week 1, on lines 26 to 33: the eighth is his ninth.
std::string eightMoreTouchdowns() {
    std::string rows;
    for (int i = 0; i < 8; ++i) {
        rows += std::to_string(500 + i) +
                ",2003_01_NE_BUF,2003090700,BUF,REG,1,NE,BUF,run,2,\"C.Back for 2 yards, "
                "TOUCHDOWN.\",NA,NA,NA,NA,00-0000104,C.Back,NA,NA,0,0,1,0,NE,00-0000104,C.Back,0,"
                "0,0,0,NA,NA,NA,NA,0,NA,NA,NA,NA,NA,0,2003\n";
    }
    return rows;
}

TEST_F(PlayByPlayImportTest, BadPlaysAreReportedWithTheirLinesAndNothingIsWritten) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {withLine(gameText(), "REG,1,NE,BUF,pass,12", "REG,1,XYZ,BUF,pass,12"),
         "line 3: the season 2003 has no NFL team XYZ"},
        {gameText() + eightMoreTouchdowns(),
         "line 33: more than eight rushing TDs in week 1 for C.Back"},
    };
    for (const Case& c : cases) {
        PbpImportReport report = import(c.text);
        ASSERT_EQ(report.errors.size(), 1u) << c.error;
        EXPECT_EQ(describe(report.errors.front()), c.error);
        EXPECT_FALSE(report.written);
        EXPECT_TRUE(report.files.empty());
        EXPECT_FALSE(std::filesystem::exists(dir_ / "Download")) << c.error;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "PlayIds2003.txt")) << c.error;

        PbpImportReport skipping = import(c.text, {std::nullopt, true});
        EXPECT_TRUE(skipping.written) << c.error;
        EXPECT_EQ(skipping.errors.size(), 1u) << c.error;
        std::filesystem::remove_all(dir_ / "Download");
        std::filesystem::remove(dir_ / "PlayIds2003.txt");
    }
}

}  // namespace
}  // namespace qff
