#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data02/intake/Pbpids.h"
#include "data02/model/Pro.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SeasonFixture.h"
#include "tests/support/TempDir.h"

namespace qff {
namespace {

using test::FileSizeLimit;
using test::readText;
using test::TempDir;
using test::writeText;

constexpr int kYear = 2011;

class PlayIdsSeasonTest : public test::SeasonFixture {};

TEST_F(PlayIdsSeasonTest, NewIdsGoAboveTheSeasonsPlayersAndNeverToTeamUnits) {
    openNewSeason(kYear);
    test::addPlayer(context(), 4321, 0, kQB, "Known Passer");
    test::addPlayer(context(), 17, 0, kRB, "Known Runner");
    std::vector<int> seasonIds = playerIdsOf(context().mapFactory().players());
    ASSERT_TRUE(std::any_of(seasonIds.begin(), seasonIds.end(), Pro::isUnitId));

    PlayIds ids(dir_.path(), kYear, seasonIds);
    ASSERT_TRUE(ids.load()) << ids.lastError();
    EXPECT_EQ(ids.size(), 0u);
    for (int expected : {4322, 4323, 4324}) {
        std::optional<int> id = ids.idFor("00-000" + std::to_string(expected));
        ASSERT_TRUE(id) << ids.lastError();
        EXPECT_EQ(*id, expected);
        EXPECT_FALSE(Pro::isUnitId(*id));
    }
}

class PlayIdsTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return dir_ / playIdsFileName(kYear); }

    PlayIds loaded(const std::vector<int>& seasonIds = {}) {
        PlayIds ids(dir_.path(), kYear, seasonIds);
        EXPECT_TRUE(ids.load()) << ids.lastError();
        return ids;
    }

    // A first batch given ids 101.. and saved.
    void saveFirstBatch() {
        PlayIds ids = loaded({100});
        for (const char* publicId : {"00-0000001", "00-0000002", "00-0000003"}) {
            ASSERT_TRUE(ids.idFor(publicId));
        }
        ASSERT_TRUE(ids.save()) << ids.lastError();
    }

    TempDir dir_;
};

TEST_F(PlayIdsTest, TheFileListsEachPublicIdWithOurIdByOurId) {
    saveFirstBatch();
    EXPECT_EQ(playIdsFileName(kYear), "PlayIds2011.txt");
    EXPECT_EQ(readText(file()), "00-0000001\t101\n00-0000002\t102\n00-0000003\t103\n");
}

TEST_F(PlayIdsTest, IdsStayAcrossBatchesInAnyOrderAndAcrossSaveAndLoad) {
    saveFirstBatch();
    const std::string firstBatch = readText(file());
    const std::vector<std::vector<std::string>> secondBatches = {
        {"00-0000003", "00-0000009", "00-0000001"},
        {"00-0000009", "00-0000001", "00-0000003"},
    };
    for (const std::vector<std::string>& batch : secondBatches) {
        writeText(file(), firstBatch);
        PlayIds ids = loaded({100});
        for (const std::string& publicId : batch) {
            ASSERT_TRUE(ids.idFor(publicId)) << ids.lastError();
        }
        ASSERT_TRUE(ids.save()) << ids.lastError();
        PlayIds reloaded = loaded();
        EXPECT_EQ(reloaded.find("00-0000001"), 101);
        EXPECT_EQ(reloaded.find("00-0000002"), 102);
        EXPECT_EQ(reloaded.find("00-0000003"), 103);
        EXPECT_EQ(reloaded.find("00-0000009"), 104);
    }
}

TEST_F(PlayIdsTest, NoIdIsGivenPastTheLastBelowTheTeamUnits) {
    PlayIds ids = loaded({PlayIds::kIdLimit - 2});
    EXPECT_EQ(ids.idFor("00-0000001"), PlayIds::kIdLimit - 1);
    EXPECT_EQ(ids.idFor("00-0000002"), std::nullopt);
    EXPECT_NE(ids.lastError().find("No player id is left for 00-0000002"), std::string::npos)
        << ids.lastError();
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.idFor("00-0000001"), PlayIds::kIdLimit - 1);
}

struct NextIdCase {
    std::vector<int> seasonIds;
    std::string file;
    int expected;
};

TEST_F(PlayIdsTest, ANewIdGoesAboveTheHighestOfTheSeasonAndTheFile) {
    const std::vector<NextIdCase> cases = {
        {{}, "", 1},
        {{100, 7}, "", 101},
        {{50}, "00-0000001\t80\n", 81},
        {{500}, "00-0000001\t80\n", 501},
        {{Pro::unitId(3, kDEF), 20}, "", 21},
    };
    for (const NextIdCase& c : cases) {
        writeText(file(), c.file);
        PlayIds ids = loaded(c.seasonIds);
        EXPECT_EQ(ids.idFor("00-0000002"), c.expected) << c.file;
    }
}

TEST_F(PlayIdsTest, TheFileIsFoundInAnyCaseAndSavedUnderItsName) {
    const std::filesystem::path otherCase = dir_ / "playids2011.TXT";
    writeText(otherCase, "00-0000001\t80\n");
    PlayIds ids = loaded();
    EXPECT_EQ(ids.find("00-0000001"), 80);
    EXPECT_EQ(ids.idFor("00-0000002"), 81);
    ASSERT_TRUE(ids.save()) << ids.lastError();
    EXPECT_EQ(readText(otherCase), "00-0000001\t80\n00-0000002\t81\n");
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(PlayIdsTest, ATextWithBlanksIsNoPublicId) {
    PlayIds ids = loaded();
    for (const char* text : {"", "00 0000001", "00-0000001\t7", "00-0000001\n"}) {
        EXPECT_EQ(ids.idFor(text), std::nullopt) << text;
        EXPECT_NE(ids.lastError().find("is not a public id"), std::string::npos);
    }
    EXPECT_EQ(ids.size(), 0u);
}

struct DamagedCase {
    std::string text;
    std::string expected;
};

TEST_F(PlayIdsTest, ADamagedFileIsReportedWithItsLineAndNeverSavedOver) {
    const std::vector<DamagedCase> cases = {
        {"00-0000001\t5\nno tab here\n", "line 2: it is not a public id, a tab and a player id"},
        {"00-0000001\t5x\n", "line 1: it is not a public id, a tab and a player id"},
        {"00-0000001\t5\n\n00-0000002\t6\n", "line 2: it is not a public id"},
        {"\t5\n", "line 1: it is not a public id"},
        {"00-0000001\t0\n", "line 1: the player id 0 is outside 1 to 9999"},
        {"00-0000001\t10000\n", "line 1: the player id 10000 is outside 1 to 9999"},
        {"00-0000001\t5\n00-0000002\t6\n00-0000001\t7\n",
         "line 3: the public id 00-0000001 is listed twice"},
        {"00-0000001\t5\n00-0000002\t5\n", "line 2: the player id 5 is given twice"},
    };
    for (const DamagedCase& c : cases) {
        writeText(file(), c.text);
        PlayIds ids(dir_.path(), kYear, {});
        EXPECT_FALSE(ids.load());
        EXPECT_NE(ids.lastError().find("PlayIds2011.txt, " + c.expected), std::string::npos)
            << ids.lastError();
        EXPECT_EQ(ids.idFor("00-0000003"), std::nullopt);
        EXPECT_FALSE(ids.save());
        EXPECT_EQ(readText(file()), c.text);
    }
}

TEST_F(PlayIdsTest, AFailedSaveLeavesTheOldFile) {
    saveFirstBatch();
    std::string before = readText(file());
    PlayIds ids = loaded();
    for (int n = 10; n < 400; ++n) {
        ASSERT_TRUE(ids.idFor("00-0000" + std::to_string(n)));
    }
    {
        FileSizeLimit limit(before.size() + 16);
        EXPECT_FALSE(ids.save());
    }
    EXPECT_NE(ids.lastError().find("Cannot save the player ids"), std::string::npos);
    EXPECT_EQ(readText(file()), before);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "PlayIds2011.txt.partial"));
}

class TeamIndexTest : public ::testing::Test {
  protected:
    TempDir dir_;
    MyMemory memory_{dir_ / "mem_log.txt"};
    StrBuf ring_{memory_};
    Pro pro_{ring_};
};

struct TeamCase {
    std::string abbreviation;
    int year;
    std::string team;
};

TEST_F(TeamIndexTest, TheDataNamesTheSeasonsTeamOfItsYear) {
    // The table keeps a moved franchise in its slot and under its old name.
    const std::vector<TeamCase> cases = {
        {"OAK", 2003, "Oakland Raiders"},      {"LV", 2020, "Oakland Raiders"},
        {"SD", 2003, "San Diego Chargers"},    {"LAC", 2018, "San Diego Chargers"},
        {"STL", 2003, "Saint Louis Rams"},     {"LA", 2016, "Saint Louis Rams"},
        {"JAX", 2003, "Jacksonville Jaguars"}, {"HOU", 2002, "Houston Texans"},
        {"WAS", 2003, "Washington Redskins"},  {"WSH", 2022, "Washington Redskins"},
        {"GB", 2020, "Green Bay Packers"},     {"TEN", 1999, "Tennessee Titans"},
        {"CLE", 1999, "Cleveland Browns"},     {"BAL", 1996, "Baltimore Ravens"},
    };
    for (const TeamCase& c : cases) {
        std::string error;
        std::optional<int> index = teamIndexOf(c.abbreviation, c.year, pro_, error);
        ASSERT_TRUE(index) << c.abbreviation << " " << c.year << ": " << error;
        EXPECT_TRUE(Pro::isValid(*index, c.year));
        EXPECT_EQ(pro_.teamName(false, *index), c.team) << c.abbreviation << " " << c.year;
    }
}

TEST_F(TeamIndexTest, ATeamTheSeasonDoesNotKnowIsNamedNeverGuessed) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"LV", 2019},  {"OAK", 2020}, {"LAC", 2016}, {"SD", 2017},  {"LA", 2015}, {"STL", 2016},
        {"HOU", 2001}, {"CLE", 1997}, {"XYZ", 2003}, {"Oak", 2003}, {"", 2003},
    };
    for (const auto& [abbreviation, year] : cases) {
        std::string error;
        EXPECT_EQ(teamIndexOf(abbreviation, year, pro_, error), std::nullopt)
            << abbreviation << " " << year;
        EXPECT_EQ(error, "the season " + std::to_string(year) + " has no NFL team " + abbreviation);
    }
}

TEST_F(TeamIndexTest, EveryAbbreviationOfASeasonIsADifferentTeamOfIt) {
    const std::vector<std::string> stayed = {"ARI", "ATL", "BAL", "BUF", "CAR", "CHI", "CIN", "CLE",
                                             "DAL", "DEN", "DET", "GB",  "HOU", "IND", "JAX", "KC",
                                             "MIA", "MIN", "NE",  "NO",  "NYG", "NYJ", "PHI", "PIT",
                                             "SEA", "SF",  "TB",  "TEN", "WAS"};
    const std::vector<std::pair<int, std::vector<std::string>>> moved = {
        {2003, {"OAK", "SD", "STL"}},
        {2023, {"LV", "LAC", "LA"}},
    };
    for (const auto& [year, movedAbbreviations] : moved) {
        std::vector<std::string> abbreviations = stayed;
        abbreviations.insert(abbreviations.end(), movedAbbreviations.begin(),
                             movedAbbreviations.end());
        std::set<int> teams;
        for (const std::string& abbreviation : abbreviations) {
            std::string error;
            std::optional<int> index = teamIndexOf(abbreviation, year, pro_, error);
            ASSERT_TRUE(index) << error;
            teams.insert(*index);
        }
        EXPECT_EQ(static_cast<int>(teams.size()), Pro::teamCountOf(year)) << year;
    }
}

}  // namespace
}  // namespace qff
