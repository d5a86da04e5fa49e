// Reading a season's worth of play-by-play data: 50,000 plays of 40 columns, generated in memory
// the same way every run, split into lines and read into plays. The target is well under 2 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "data02/intake/Playbyplay.h"

namespace {

using namespace qff;

constexpr int kPlays = 50'000;

std::string number(int value, const PlayColumn& column) {
    return std::to_string(std::clamp(value, column.min, column.max));
}

std::string playerId(int play, std::size_t column) {
    return "00-00" + std::to_string(30'000 + (play * 31 + static_cast<int>(column)) % 997);
}

// A value of the column's kind, with a missing value now and then.
std::string valueFor(const PlayColumn& column, std::size_t index, int play) {
    if (column.name == "season") {
        return "2024";
    }
    if (column.name == "week") {
        return std::to_string(1 + play * 18 / kPlays);
    }
    if (column.name == "season_type") {
        return "REG";
    }
    return std::visit(
        [&](auto member) -> std::string {
            using Field = std::remove_cvref_t<decltype(Play{}.*member)>;
            if constexpr (std::is_same_v<Field, bool>) {
                return (play + static_cast<int>(index)) % 9 == 0 ? "1" : "0";
            } else if constexpr (std::is_same_v<Field, std::string>) {
                return play % 3 == 0 ? "NA" : playerId(play, index);
            } else {
                return play % 7 == 0 ? "NA" : number(play * 37 % 60 - 10, column);
            }
        },
        column.field);
}

std::string generatedPlays() {
    std::string text = "desc";
    for (const PlayColumn& column : playColumns()) {
        text += "," + std::string(column.name);
    }
    for (int play = 0; play < kPlays; ++play) {
        text += "\n\"(12:34) play " + std::to_string(play) + ", a \"\"quoted\"\" note\"";
        for (std::size_t index = 0; index < playColumns().size(); ++index) {
            text += "," + valueFor(playColumns()[index], index, play);
        }
    }
    return text + "\n";
}

const std::string& playText() {
    static const std::string text = generatedPlays();
    return text;
}

PlayReader readAll(std::string_view text) {
    PlayReader reader;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        reader.addLine(text.substr(start, end - start));
        start = end + 1;
    }
    reader.finish();
    return reader;
}

void BM_ReadPlays(benchmark::State& state) {
    const std::string& text = playText();
    PlayReader first = readAll(text);
    if (!first.errors().empty() || first.plays().size() != kPlays) {
        state.SkipWithError("the generated plays do not read back whole");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(text).plays().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * kPlays);
}
BENCHMARK(BM_ReadPlays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
