#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <qff/gzip/line_reader.h>

#include "cli/Arguments.h"
#include "cli/CommandTable.h"
#include "data02/intake/Pbpstats.h"
#include "data02/intake/Playbyplay.h"
#include "data02/intake/Statsmerge.h"

namespace qff::cli {
namespace {

struct ImportRequest {
    std::filesystem::path file;
    std::string week;
    bool merge = false;
    bool skipBadRows = false;
};

// Every play of a plain or gzip-compressed file; the reader's errors stay in it. Nothing when
// the file itself cannot be read, with `error` telling why.
std::optional<PlayReader> readPlays(const std::filesystem::path& file, std::string& error) {
    gzip::LineReader lines(file);
    PlayReader reader;
    std::string line;
    while (lines.next(line) && reader.addLine(line)) {
    }
    if (lines.failed()) {
        error = lines.error();
        return std::nullopt;
    }
    reader.finish();
    return reader;
}

// Errors of the file as a whole have no line.
std::string errorText(const PlayError& error) {
    return error.line == 0 ? error.message : describe(error);
}

nlohmann::json importDocument(const PbpImportReport& report,
                              const std::vector<std::filesystem::path>& merged) {
    nlohmann::json files = nlohmann::json::array();
    for (const std::filesystem::path& file : report.files) {
        files.push_back(file.string());
    }
    nlohmann::json mergedFiles = nlohmann::json::array();
    for (const std::filesystem::path& file : merged) {
        mergedFiles.push_back(file.string());
    }
    nlohmann::json errors = nlohmann::json::array();
    for (const PlayError& error : report.errors) {
        errors.push_back({{"line", error.line}, {"message", error.message}});
    }
    return {{"files", files},
            {"weeks", report.weeks},
            {"players", report.players},
            {"errors", errors},
            {"merged", mergedFiles}};
}

void printImport(std::ostream& out, const PbpImportReport& report,
                 const std::vector<std::filesystem::path>& merged) {
    for (const std::filesystem::path& file : report.files) {
        out << "Wrote " << file.string() << '\n';
    }
    for (const std::filesystem::path& file : merged) {
        out << "Merged " << file.filename().string() << '\n';
    }
}

// The roster update comes first among the files, so new players exist before their weeks merge.
std::vector<std::string> mergeFiles(Singleton& season, const PbpImportReport& report,
                                    std::vector<std::filesystem::path>& merged) {
    for (const std::filesystem::path& file : report.files) {
        StatsMerge merge(season, file);
        MergeReport result = merge.run();
        if (!result.succeeded()) {
            return result.failures.empty()
                       ? std::vector<std::string>{"cannot merge " + file.filename().string()}
                       : result.failures;
        }
        merged.push_back(file);
    }
    return {};
}

PbpImportReport importFile(Singleton& season, const ImportRequest& request) {
    PbpImportReport report;
    std::string error;
    std::optional<PlayReader> reader = readPlays(request.file, error);
    if (!reader) {
        report.errors.push_back({0, error});
        return report;
    }
    report.errors = reader->errors();
    if (!report.errors.empty() && !request.skipBadRows) {
        return report;
    }
    std::optional<WeekChoice> week = parseWeek(request.week);
    PbpImportOptions options{week->wholeSeason ? std::nullopt : std::optional<int>(week->index + 1),
                             request.skipBadRows};
    PbpImportReport imported = importPlayByPlay(season, reader->plays(), options);
    imported.errors.insert(imported.errors.begin(), report.errors.begin(), report.errors.end());
    return imported;
}

int importCommand(const ImportRequest& request, Session& session) {
    auto context = Context::openSeason(session);
    if (!context) {
        return kExitFailure;
    }
    PbpImportReport report = importFile(context->season(), request);
    std::vector<std::filesystem::path> merged;
    std::vector<std::string> failures;
    if (report.written && request.merge) {
        failures = mergeFiles(context->season(), report, merged);
    }
    session.output.emit(importDocument(report, merged),
                        [&](std::ostream& out) { printImport(out, report, merged); });
    for (const PlayError& error : report.errors) {
        if (report.written) {
            session.output.warn(errorText(error));
        } else {
            session.output.fail(errorText(error));
        }
    }
    for (const std::string& failure : failures) {
        session.output.fail(failure);
    }
    return report.written && failures.empty() ? kExitOk : kExitFailure;
}

}  // namespace

void addImportCommands(CLI::App& app, CommandTable& table) {
    auto request = std::make_shared<ImportRequest>();
    request->week = "all";
    CLI::App* command = app.add_subcommand(
        "import", "Turn a play-by-play file (.csv or .csv.gz) into the season's statistics files");
    command->add_option("file", request->file, "The play-by-play file")->required();
    addWeekOption(command, request->week, WholeSeason::Allowed, WeekNeeded::Optional,
                  "every week of the file when absent");
    command->add_flag("--merge", request->merge,
                      "Merge the files written into the season, the roster update first");
    command->add_flag("--skip-bad-rows", request->skipBadRows,
                      "Write what the good plays give even when some plays were reported");
    table.add(command, [request](Session& session) { return importCommand(*request, session); });
}

}  // namespace qff::cli
