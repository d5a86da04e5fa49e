#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data02/intake/Playbyplay.h"
#include "qff/gzip/line_reader.h"
#include "tests/support/TempDir.h"

namespace qff::gzip {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Longer than the reader's buffer, so it arrives in several reads.
std::string longLine() {
    std::string line;
    for (int play = 0; line.size() < 200'000; ++play) {
        line += "\"play " + std::to_string(play) + ", a pass\",";
    }
    return line;
}

// An empty line, one ended by "\r\n", a long one and a last one without a line end.
const std::vector<std::string>& sampleLines() {
    static const std::vector<std::string> lines = {"season,week", "", "2024,1", longLine(),
                                                   "last line"};
    return lines;
}

std::string sampleText() {
    const std::vector<std::string>& lines = sampleLines();
    return lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\r\n" + lines[3] + "\n" + lines[4];
}

void writeCompressed(const fs::path& path, const std::string& text) {
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
    EXPECT_EQ(gzclose(out), Z_OK);
}

struct Reading {
    std::vector<std::string> lines;
    std::string error;
    bool compressed = false;
};

Reading readAll(const fs::path& path) {
    LineReader reader(path);
    Reading reading;
    std::string line;
    while (reader.next(line)) {
        reading.lines.push_back(line);
    }
    reading.error = reader.error();
    reading.compressed = reader.compressed();
    return reading;
}

TEST(GzipLineReaderTest, PlainAndCompressedFilesGiveTheSameLines) {
    test::TempDir dir;
    // Named against their content: only the content tells.
    test::writeText(dir / "plays.csv.gz", sampleText());
    writeCompressed(dir / "plays.csv", sampleText());

    Reading plain = readAll(dir / "plays.csv.gz");
    Reading compressed = readAll(dir / "plays.csv");

    EXPECT_EQ(plain.error, "");
    EXPECT_FALSE(plain.compressed);
    EXPECT_EQ(plain.lines, sampleLines());
    EXPECT_EQ(compressed.error, "");
    EXPECT_TRUE(compressed.compressed);
    EXPECT_EQ(compressed.lines, sampleLines());
}

TEST(GzipLineReaderTest, AFileCutShortIsAnErrorNotAnEnd) {
    test::TempDir dir;
    writeCompressed(dir / "whole.gz", sampleText());
    std::vector<std::uint8_t> whole = test::readBytes(dir / "whole.gz");
    // Inside the header, inside the data and inside the closing checksum.
    for (std::size_t kept : {std::size_t{5}, whole.size() / 2, whole.size() - 3}) {
        SCOPED_TRACE(kept);
        test::writeBytes(dir / "cut.gz", {whole.begin(), whole.begin() + kept});

        Reading reading = readAll(dir / "cut.gz");

        EXPECT_THAT(reading.error, HasSubstr("cut.gz: the compressed data ends early"));
        EXPECT_LT(reading.lines.size(), sampleLines().size());
    }
}

TEST(GzipLineReaderTest, ADamagedChecksumIsAnError) {
    test::TempDir dir;
    writeCompressed(dir / "plays.gz", sampleText());
    std::vector<std::uint8_t> bytes = test::readBytes(dir / "plays.gz");
    bytes[bytes.size() - 8] ^= 0xFF;
    test::writeBytes(dir / "plays.gz", bytes);

    EXPECT_THAT(readAll(dir / "plays.gz").error,
                HasSubstr("plays.gz: the compressed data is damaged"));
}

TEST(GzipLineReaderTest, AMissingFileIsAnError) {
    test::TempDir dir;

    Reading reading = readAll(dir / "absent.csv");

    EXPECT_THAT(reading.error, HasSubstr("absent.csv: cannot be opened"));
    EXPECT_THAT(reading.lines, IsEmpty());
}

TEST(GzipLineReaderTest, AnEmptyFileHasNoLines) {
    test::TempDir dir;
    test::writeText(dir / "empty.csv", "");
    writeCompressed(dir / "empty.gz", "");

    for (const char* name : {"empty.csv", "empty.gz"}) {
        SCOPED_TRACE(name);
        Reading reading = readAll(dir / name);
        EXPECT_EQ(reading.error, "");
        EXPECT_THAT(reading.lines, IsEmpty());
    }
}

// Every needed column, and plays with nothing but their season, week and season type.
std::string barePlays(int count) {
    std::string header;
    std::string play;
    for (const PlayColumn& column : playColumns()) {
        const bool first = header.empty();
        header += (first ? "" : ",") + std::string(column.name);
        std::string value = column.name == "season"        ? "2024"
                            : column.name == "week"        ? "1"
                            : column.name == "season_type" ? "REG"
                                                           : "NA";
        play += (first ? "" : ",") + value;
    }
    std::string text = header;
    for (int i = 0; i < count; ++i) {
        text += "\r\n" + play;
    }
    return text + "\r\n";
}

TEST(GzipLineReaderTest, FeedsCompressedPlayByPlayDataToItsReader) {
    test::TempDir dir;
    writeCompressed(dir / "plays.csv.gz", barePlays(2));

    LineReader lines(dir / "plays.csv.gz");
    PlayReader plays;
    std::string line;
    bool reading = true;
    while (reading && lines.next(line)) {
        reading = plays.addLine(line);
    }
    plays.finish();

    EXPECT_EQ(lines.error(), "");
    EXPECT_THAT(plays.errors(), IsEmpty());
    ASSERT_EQ(plays.plays().size(), 2u);
    EXPECT_EQ(plays.plays()[1].line, 3u);
    EXPECT_EQ(plays.plays()[1].season, 2024);
}

}  // namespace
}  // namespace qff::gzip
