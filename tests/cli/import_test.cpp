#include <zlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"

namespace qff::test {
namespace {

// New England at Buffalo in week 1 of 2003 and a few plays of week 2.
std::string gameText() {
    return readText(std::filesystem::path(QFF_PBP_DIR) / "game2003.csv");
}

void writeCompressed(const std::filesystem::path& path, const std::string& text) {
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
    EXPECT_EQ(gzclose(out), Z_OK);
}

class CliImport : public CliRun {
  protected:
    void openSeason2003() {
        RunResult created = qff({"season", "new", "--year", "2003"});
        ASSERT_EQ(created.status, 0) << created.err;
        ASSERT_EQ(qff({"open", "--year", "2003"}).status, 0);
    }

    std::vector<std::string> downloadBytes() const {
        std::vector<std::string> bytes;
        for (const char* name : {"Update3.ros", "3_WK1.pts", "3_WK2.pts"}) {
            bytes.push_back(readText(dir_ / "Download" / name));
        }
        return bytes;
    }

    // Our id of a public id, from the season's id file.
    int idOf(const std::string& publicId) const {
        std::istringstream lines(readText(dir_ / "PlayIds2003.txt"));
        std::string name;
        int id = 0;
        while (lines >> name >> id) {
            if (name == publicId) {
                return id;
            }
        }
        return 0;
    }
};

TEST_F(CliImport, PlainAndCompressedFilesGiveTheSameStatistics) {
    openSeason2003();
    std::filesystem::path plain = dir_ / "plays.csv";
    writeText(plain, gameText());
    nlohmann::json report = qffJson({"import", plain.string()});
    EXPECT_EQ(report["weeks"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(report["players"], 9);
    EXPECT_EQ(report["files"].size(), 3u);
    EXPECT_EQ(report["errors"], nlohmann::json::array());
    std::vector<std::string> fromPlain = downloadBytes();
    std::filesystem::remove_all(dir_ / "Download");

    std::filesystem::path compressed = dir_ / "plays.csv.gz";
    writeCompressed(compressed, gameText());
    RunResult run = qff({"import", compressed.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Wrote "), std::string::npos) << run.out;
    EXPECT_EQ(downloadBytes(), fromPlain);
}

TEST_F(CliImport, EachBadPlayIsALineAndNothingIsWritten) {
    openSeason2003();
    std::string text = gameText();
    std::string from = "REG,1,NE,BUF,pass,12";
    text.replace(text.find(from), from.size(), "REG,1,XYZ,BUF,pass,12");
    std::filesystem::path file = dir_ / "plays.csv";
    writeText(file, text);

    RunResult run = qff({"import", file.string(), "--week", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qff: line 3: the season 2003 has no NFL team XYZ\n");
    EXPECT_FALSE(exists("Download"));

    RunResult skipping = qff({"import", file.string(), "--skip-bad-rows"});
    EXPECT_EQ(skipping.status, 0) << skipping.err;
    EXPECT_EQ(skipping.err, "qff: warning: line 3: the season 2003 has no NFL team XYZ\n");
    EXPECT_TRUE(exists("Download/3_WK1.pts"));
}

// The demonstration season, its week 1 replaced by the game and merged: a kicker scores by the
// league's points per extra point, and one whose team passed for no yards scores nothing.
TEST_F(CliImport, MergedPlayersScoreByTheLeaguesRules) {
    RunResult demo = qff({"demo", "--year", "2003"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    std::filesystem::path file = dir_ / "plays.csv";
    writeText(file, gameText());

    nlohmann::json report = qffJson({"import", file.string(), "--week", "1", "--merge"});
    EXPECT_EQ(report["merged"], report["files"]);
    nlohmann::json scoring = qffJson({"scoring", "show", "--league", "1"});
    int perExtraPoint = 0;
    for (const nlohmann::json& value : scoring["values"]) {
        perExtraPoint = value["code"] == 5037 ? value["value"].get<int>() : perExtraPoint;
    }
    ASSERT_GT(perExtraPoint, 0);

    nlohmann::json kicker = qffJson({"player", std::to_string(idOf("00-0000103")), "--week", "1"});
    EXPECT_EQ(kicker["2"], "A.Kicker");
    EXPECT_EQ(kicker["50"], 3);
    EXPECT_EQ(kicker["88"], 3 * perExtraPoint);
    nlohmann::json idleKicker =
        qffJson({"player", std::to_string(idOf("00-0000203")), "--week", "1"});
    EXPECT_EQ(idleKicker["51"], 41);
    EXPECT_EQ(idleKicker["88"], 0);
}

}  // namespace
}  // namespace qff::test
