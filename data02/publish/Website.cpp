#include "data02/publish/Website.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "data02/diag/Status.h"
#include "data02/league/Listhelp.h"
#include "data02/model/Legqry.h"
#include "data02/model/Pro.h"
#include "data02/model/Team.h"
#include "data02/model/Teamqry.h"
#include "data02/reports/Export.h"
#include "data02/reports/Report.h"
#include "data02/reports/Rptqry.h"
#include "data02/season/Prefs.h"
#include "data02/season/Single.h"
#include "data02/season/State.h"
#include "data02/storage/Files.h"

namespace qff {
namespace {

namespace fs = std::filesystem;

// Searched in this order, which is Placeholder's; the first two take an
// argument up to "]".
constexpr std::array<std::string_view, 6> kTokens{"[link=",
                                                  "[report=",
                                                  "NAME_OF_YOUR_LEAGUE",
                                                  "RESULTS_FOR_WEEK_HEADER",
                                                  "LINKS_FOR_ON_LINE_ROSTERS",
                                                  "LINKS_FOR_OWNERS"};
constexpr std::size_t kArgumentTokens = 2;

// Used when the league names no template of its own; the site map link
// follows it.
constexpr std::string_view kBuiltInHead = R"(<HTML>
<HEAD>
<TITLE>NAME_OF_YOUR_LEAGUE</TITLE>
)";
constexpr std::string_view kBuiltInBody = R"(</HEAD>
<BODY>
<H1>NAME_OF_YOUR_LEAGUE</H1>
<H2>RESULTS_FOR_WEEK_HEADER</H2>
<H3>Weekly Results</H3>
[report= Head to Head Snapshot ]
<H3>Standings</H3>
[report= Standings - By Record ]
<H2>This Week's Pages</H2>
LINKS_FOR_ON_LINE_ROSTERS
<H2>Owners</H2>
LINKS_FOR_OWNERS
)";
constexpr std::string_view kBuiltInEnd = "</BODY>\n</HTML>\n";
constexpr const char* kBuiltInSource = "(built-in template)";

constexpr const char* kScratchFailure =
    "The Web Site content could not be published.\n\nReason: Could not create the scratch "
    "work area on your system.";
constexpr const char* kPublishFailure = "The Web Site content could not be published.\n\nReason: ";
constexpr const char* kLogErrorPrefix = "ERROR - ";
constexpr const char* kLeagueNotFound = "    ERROR - League not found";
constexpr const char* kLogWarning = "    WARNING - ";
constexpr const char* kRostersReport = "Fantasy Rosters";
constexpr const char* kFranchiseOverviewReport = "Overview - Team";
constexpr const char* kPageDraftSuffix = ".part";

struct TokenSpan {
    std::size_t begin;
    std::size_t end;
    TemplateToken token;
};

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<TokenSpan> latestToken(std::string_view body) {
    for (std::size_t i = kTokens.size(); i-- > 0;) {
        std::size_t at = body.find(kTokens[i]);
        if (at == std::string_view::npos) {
            continue;
        }
        std::size_t end = at + kTokens[i].size();
        std::string argument;
        if (i < kArgumentTokens) {
            std::size_t close = body.find(']', end);
            std::size_t stop = close == std::string_view::npos ? body.size() : close;
            argument = trimmed(body.substr(end, stop - end));
            end = close == std::string_view::npos ? body.size() : close + 1;
        }
        return TokenSpan{at, end, {static_cast<Placeholder>(i), std::move(argument)}};
    }
    return std::nullopt;
}

// As a template opened as text reads: every line ends in "\n", whatever the
// file used, and a line is never cut however long it is.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.emplace_back(text);
            break;
        }
        std::string_view body = text.substr(0, end);
        if (body.ends_with('\r')) {
            body.remove_suffix(1);
        }
        lines.push_back(std::string(body) + '\n');
        text.remove_prefix(end + 1);
    }
    return lines;
}

// `to` is relative to the working directory.
std::string homePageLink(const fs::path& to, std::string_view text) {
    return "<A HREF=\"" + escapeHtmlAttribute(pageLink(homePagePath().relative(), to)) + "\">" +
           escapeHtmlText(text) + "</A>";
}

// Laid out for phones as the report pages are, unless they are plain.
std::string builtInTemplate(bool phoneLayout) {
    std::string head(kBuiltInHead);
    if (phoneLayout) {
        head += phoneLayoutHead();
    }
    return head + std::string(kBuiltInBody) + "<P>" +
           homePageLink(siteMapPath().relative(), kSiteMapTitle) + "</P>\n" +
           std::string(kBuiltInEnd);
}

std::optional<std::vector<std::string>> readTemplateLines(const fs::path& path) {
    std::optional<std::string> text = readRegularFile(path, kMaxTemplateBytes);
    if (!text) {
        return std::nullopt;
    }
    return splitLines(*text);
}

std::string sizeText(std::uintmax_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

// Names the request gives, which publishing would store in the league.
std::string givenTemplateProblem(const PublishRequest& request) {
    for (const std::optional<std::string>& name :
         {request.homePageTemplate, request.ownerPageTemplate}) {
        std::string problem = name ? templateProblem(*name) : std::string();
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

std::optional<HomePageTemplate> chooseTemplate(const std::string& name, bool builtInWhenUnset,
                                               bool phoneLayout) {
    if (!name.empty()) {
        return HomePageTemplate{name, readTemplateLines(name)};
    }
    if (builtInWhenUnset) {
        return HomePageTemplate{kBuiltInSource, splitLines(builtInTemplate(phoneLayout))};
    }
    return std::nullopt;
}

// A name cut to fit its field would name another file, so such a name is
// not stored; nor is anything kept in memory that the file does not hold.
std::string storeTemplateNames(League& league, const std::string& home, const std::string& owner) {
    std::string oldHome = league.text(kLeagueHomePage);
    std::string oldOwner = league.text(kLeagueOwnerPage);
    league.setText(kLeagueHomePage, home);
    league.setText(kLeagueOwnerPage, owner);
    std::string error;
    if (league.text(kLeagueHomePage) != home || league.text(kLeagueOwnerPage) != owner) {
        error = "The template file name does not fit in the league record.";
    } else if (league.save() != kOk) {
        error = "The league record could not be saved.";
    }
    if (!error.empty()) {
        league.setText(kLeagueHomePage, oldHome);
        league.setText(kLeagueOwnerPage, oldOwner);
    }
    return error;
}

// Symbolic links inside are removed as links; what they point to stays.
bool recreateScratch(const fs::path& scratch) {
    std::error_code error;
    fs::remove_all(scratch, error);
    if (error) {
        return false;
    }
    fs::create_directory(scratch, error);
    return !error;
}

enum class WriteOutcome { Written, NotCreated, NotWritten };

// Written under another name first, so a page that stops half-way is
// never found as the home page.
WriteOutcome writePage(const fs::path& page, const std::vector<std::string>& lines,
                       const TokenContent& content) {
    StagedWrite staged = StagedWrite::beside(page, kPageDraftSuffix);
    std::ofstream out(staged.temporary(), std::ios::binary | std::ios::trunc);
    if (!out) {
        return WriteOutcome::NotCreated;
    }
    for (const std::string& line : lines) {
        out << fillTemplateLine(line, content);
    }
    out.close();
    if (out.fail()) {
        staged.discard();
        return WriteOutcome::NotWritten;
    }
    std::error_code error;
    return staged.replaceTarget(error) ? WriteOutcome::Written : WriteOutcome::NotWritten;
}

void logFailure(PublishResult& result, std::string line) {
    result.ok = false;
    result.message = line.substr(line.find_first_not_of(' '));
    result.log.push_back(std::move(line));
}

void beginLog(PublishResult& result, const std::string& source) {
    result.log.push_back(">>> Starting generation of Home Page Template");
    result.log.push_back("    Source = " + source);
}

void endLog(PublishResult& result) {
    result.log.push_back("<<< Finished generation of Home Page Template");
    result.log.push_back(" ");
}

bool ranInFull(const ReportRunResult& run) {
    return run.status == kOk || run.status == kReportPackRepeated;
}

bool isOverview(int reportType) {
    return reportType == kFranchiseOverview || reportType == kPlayerOverview ||
           reportType == kNflOverview;
}

// The part of a generated page between its <BODY...> line and </BODY>.
std::string pageBody(std::string_view page) {
    std::size_t body = page.find("<BODY");
    std::size_t end = page.rfind("</BODY>");
    std::size_t start = body == std::string_view::npos ? body : page.find('\n', body);
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) {
        return {};
    }
    return std::string(page.substr(start + 1, end - start - 1));
}

std::string listOf(const std::vector<std::string>& items) {
    std::string list = "<UL>\n";
    for (const std::string& item : items) {
        list += "<LI>" + item + "</LI>\n";
    }
    return list + "</UL>\n";
}

// What each placeholder of the home page becomes for one league and week.
// The pages it links to are generated first, so every link leads to a page;
// what cannot be shown is left out with a warning in the log.
class HomePageContent {
  public:
    HomePageContent(Singleton& season, const League& league, int week,
                    std::vector<std::string>& log)
        : season_(season), league_(league), week_(week), log_(log) {}

    std::string operator()(const TemplateToken& token) {
        switch (token.placeholder) {
            case Placeholder::Link:
                return reportLink(token.argument);
            case Placeholder::Report:
                return embeddedReport(token.argument);
            case Placeholder::LeagueName:
                return escapeHtmlText(league_.text(kLeagueName));
            case Placeholder::WeekHeader:
                return escapeHtmlText("Results for Week " + std::to_string(week_ + 1));
            case Placeholder::WeekPages:
                return weekPages();
            case Placeholder::Owners:
                return owners();
        }
        return {};
    }

    // Once the home page is written, so the site map lists it and the pages
    // it links to.
    void refreshSiteMap() {
        if (!writeReportSiteMap(season_).page) {
            warn("The site map could not be written");
        }
    }

  private:
    void warn(const std::string& reason) { log_.push_back(kLogWarning + reason); }

    Owned<Report> findReport(const std::string& name) {
        Owned<RptList> found = ReportQuery(season_).findByName(name);
        if (!found || found->empty()) {
            warn("No report is named \"" + name + "\"");
            return {};
        }
        return std::move(found->front());
    }

    void warnNotGenerated(const Report& report, const ReportRunResult& run) {
        warn("\"" + report.name() + "\" could not be generated" +
             (run.message.empty() ? std::string() : ": " + run.message));
    }

    // Relative to the working directory; none when the page was not made.
    std::optional<fs::path> generatePage(Report& report, const ReportTarget& target, int first,
                                         int last) {
        ReportRunResult run = runReportPage(season_, &report, target, first, last);
        if (!run.page || !ranInFull(run)) {
            warnNotGenerated(report, run);
            return std::nullopt;
        }
        return run.page->lexically_relative(season_.workdir());
    }

    std::optional<fs::path> weekPage(const std::string& name) {
        Owned<Report> report = findReport(name);
        if (!report) {
            return std::nullopt;
        }
        ReportTarget target;
        target.captions = nodeCaptions(season_, target, report->type());
        return generatePage(*report, target, week_, week_);
    }

    std::string reportLink(const std::string& name) {
        std::optional<fs::path> page = weekPage(name);
        return page ? homePageLink(*page, name) : std::string();
    }

    std::string embeddedReport(const std::string& name) {
        Owned<Report> report = findReport(name);
        if (!report) {
            return {};
        }
        if (isOverview(report->type())) {
            warn("\"" + name + "\" shows one franchise, player or NFL team and is not embedded");
            return {};
        }
        ReportRunResult run = runReportText(season_, report.get(), ReportTarget{}, week_, week_);
        if (!ranInFull(run)) {
            warnNotGenerated(*report, run);
            return {};
        }
        return pageBody(run.text);
    }

    // Every page of the league for the week that is on disk, the rosters first.
    std::string weekPages() {
        std::optional<fs::path> rosters = weekPage(kRostersReport);
        std::vector<std::string> items;
        if (rosters) {
            items.push_back(homePageLink(*rosters, kRostersReport));
        }
        fs::path folder = leagueFolder(league_.text(kLeagueName));
        std::string title = "Week " + std::to_string(week_ + 1);
        for (const SiteMapGroup& group :
             siteMapGroups(season_.workdir(), kSiteMapExtension, season_.pro().weeks())) {
            if (group.title != title) {
                continue;
            }
            for (const SiteMapEntry& entry : group.pages) {
                if (*entry.page.begin() == folder && entry.page != rosters) {
                    items.push_back(homePageLink(entry.page, entry.name));
                }
            }
        }
        return listOf(items);
    }

    // Each franchise with its owner; the name leads to its overview.
    std::string owners() {
        Owned<Report> overview = findReport(kFranchiseOverviewReport);
        std::vector<std::string> items;
        for (const Team* franchise :
             season_.teamQuery().leagueFranchises(league_.getValue(kLeagueId))) {
            std::string name = franchise->text(kFranchiseName);
            std::optional<fs::path> page;
            if (overview) {
                page = generatePage(*overview, overviewTarget(*franchise, *overview), 0,
                                    season_.pro().weeks() - 1);
            }
            std::string item = page ? homePageLink(*page, name) : escapeHtmlText(name);
            if (std::string owner = franchise->text(kOwnerName); !owner.empty()) {
                item += " - " + escapeHtmlText(owner);
            }
            items.push_back(std::move(item));
        }
        return listOf(items);
    }

    ReportTarget overviewTarget(const Team& franchise, const Report& overview) {
        ReportTarget target;
        target.node = ReportNode::FranchiseOverview;
        target.franchise = franchise.id();
        target.captions = nodeCaptions(season_, target, overview.type());
        return target;
    }

    Singleton& season_;
    const League& league_;
    int week_;
    std::vector<std::string>& log_;
};

void writeHomePage(const HomePageTemplate& text, const fs::path& scratch, HomePageContent& content,
                   PublishResult& result) {
    beginLog(result, text.source);
    result.source = text.source;
    if (!text.lines) {
        logFailure(result, "    ERROR - Could not open source file");
    } else {
        fs::path page = scratch / kHomePageFile;
        result.log.push_back("    Dest = " + page.string());
        switch (writePage(page, *text.lines, std::ref(content))) {
            case WriteOutcome::Written:
                result.page = page;
                content.refreshSiteMap();
                break;
            case WriteOutcome::NotCreated:
                logFailure(result, "    ERROR - Could not create destination file");
                break;
            case WriteOutcome::NotWritten:
                logFailure(result, "    ERROR - Could not write destination file");
                break;
        }
    }
    endLog(result);
}

PreparedSite leagueNotFound(const PublishRequest& request) {
    PreparedSite run;
    PublishResult& result = run.result;
    std::string source = request.homePageTemplate.value_or("");
    if (source.empty() && request.builtInTemplateWhenUnset) {
        source = kBuiltInSource;
    }
    beginLog(result, source);
    logFailure(result, kLeagueNotFound);
    endLog(result);
    return run;
}

// The last week with statistics, else the first week.
int lastWeekWithStatistics(Singleton& season) {
    return std::max(season.seasonState().weeksWithStats() - 1, 0);
}

std::string weekProblem(int week, int seasonWeeks) {
    return "Week " + std::to_string(week + 1) +
           " is not a week of this season, which has weeks 1 to " + std::to_string(seasonWeeks) +
           ".";
}

PreparedSite failure(std::string message) {
    PreparedSite run;
    run.result.ok = false;
    run.result.message = std::move(message);
    return run;
}

// The log's own wording, read as a sentence.
std::string failureReason(const PublishResult& result) {
    std::string reason = result.message;
    if (reason.starts_with(kLogErrorPrefix)) {
        reason.erase(0, std::string_view(kLogErrorPrefix).size());
        if (!result.source.empty()) {
            reason += ": " + result.source;
        }
    }
    if (!reason.ends_with('.')) {
        reason += '.';
    }
    return reason;
}

}  // namespace

std::string fillTemplateLine(std::string_view line, const TokenContent& content) {
    std::string_view body = line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
    std::optional<TokenSpan> token = latestToken(body);
    if (!token) {
        return std::string(line);
    }
    std::string_view rest = line.substr(token->end);
    if (rest == "\n") {
        rest = {};
    }
    return std::string(body.substr(0, token->begin)) + content(token->token) + std::string(rest);
}

std::string fullTemplateName(const std::string& name, const fs::path& folder) {
    if (name.empty() || fs::path(name).is_absolute()) {
        return name;
    }
    return (folder / name).lexically_normal().string();
}

std::string templateProblem(const std::string& name) {
    if (holdsControlCharacter(name)) {
        return controlCharacterMessage("The template file name");
    }
    switch (checkReadableFile(name, kMaxTemplateBytes)) {
        case ReadableFile::NotRegular:
            return name + " is not a regular file.";
        case ReadableFile::TooLarge:
            return name + " is larger than " + sizeText(kMaxTemplateBytes) +
                   "; a template is at most " + sizeText(kMaxTemplateBytes) + ".";
        default:
            return {};
    }
}

PreparedSite prepareWebSite(Singleton& season, const PublishRequest& request) {
    League* league = season.leagueQuery().findOne(kLeagueId, request.league);
    if (league == nullptr) {
        return leagueNotFound(request);
    }
    if (std::string problem = givenTemplateProblem(request); !problem.empty()) {
        return failure(problem);
    }
    int week = request.week.value_or(lastWeekWithStatistics(season));
    if (week < 0 || week >= season.pro().weeks()) {
        return failure(weekProblem(week, season.pro().weeks()));
    }
    std::string home = request.homePageTemplate.value_or(league->text(kLeagueHomePage));
    std::string owner = request.ownerPageTemplate.value_or(league->text(kLeagueOwnerPage));
    if (std::string error = storeTemplateNames(*league, home, owner); !error.empty()) {
        return failure(error);
    }
    PreparedSite run;
    // Read before Scratch is emptied, so a template kept there still works.
    run.homePage = chooseTemplate(home, request.builtInTemplateWhenUnset,
                                  season.preferences().get(kPrefPlainPages) == 0);
    run.scratch = season.workdir() / kScratchDirectory;
    if (!recreateScratch(run.scratch)) {
        return failure(kScratchFailure);
    }
    run.season = &season;
    run.league = request.league;
    run.week = week;
    return run;
}

void generateHomePage(PreparedSite& run) {
    if (!run.result.ok || !run.homePage) {
        return;
    }
    Singleton& season = *run.season;
    const League* league = season.leagueQuery().findOne(kLeagueId, run.league);
    if (league == nullptr) {
        beginLog(run.result, run.homePage->source);
        logFailure(run.result, kLeagueNotFound);
        endLog(run.result);
        return;
    }
    // The reports run for the league and week shown, as the report tree's do.
    SeasonState& state = season.seasonState();
    ScopedStateValue currentLeague(state, kCurrentLeague, run.league);
    ScopedStateValue viewWeek(state, kViewWeek, run.week);
    HomePageContent content(season, *league, run.week, run.result.log);
    writeHomePage(*run.homePage, run.scratch, content, run.result);
}

PublishResult publishWebSite(Singleton& season, const PublishRequest& request) {
    PreparedSite run = prepareWebSite(season, request);
    generateHomePage(run);
    return run.result;
}

std::string publishFailureMessage(const PublishResult& result) {
    if (result.message == kScratchFailure) {
        return result.message;
    }
    return std::string(kPublishFailure) + failureReason(result);
}

}  // namespace qff
