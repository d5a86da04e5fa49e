#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data02/model/Legqry.h"
#include "data02/model/Mapfact.h"
#include "data02/model/Pro.h"
#include "data02/model/Team.h"
#include "data02/model/Teamqry.h"
#include "data02/publish/Website.h"
#include "data02/reports/Export.h"
#include "data02/reports/Rptqry.h"
#include "data02/season/Opening.h"
#include "data02/season/Single.h"
#include "data02/season/State.h"
#include "tests/support/DemoSeason.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PageLinks.h"
#include "tests/support/SeasonFixture.h"

namespace qff {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::SeasonFixture;
using test::writeText;

constexpr int kYear = 2003;
constexpr int kLeague = kDefaultLeagueId;

// Names the placeholder a line's token stands for, with its argument.
std::string placeholderMark(const TemplateToken& token) {
    constexpr const char* kMarks[] = {"link", "report", "name", "header", "pages", "owners"};
    std::string mark = kMarks[static_cast<int>(token.placeholder)];
    if (token.placeholder == Placeholder::Link || token.placeholder == Placeholder::Report) {
        mark += ":" + token.argument;
    }
    return "<" + mark + ">";
}

TEST(FillTemplateLine, ReplacesOneTokenPerLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"Welcome NAME_OF_YOUR_LEAGUE!\n", "Welcome <name>!\n"},
        {"see [link= standings ] here\n", "see <link:standings> here\n"},
        {"see [report=\tWeek 1\t] here\n", "see <report:Week 1> here\n"},
        {"[link=]\n", "<link:>"},
        {"Owners: LINKS_FOR_OWNERS\n", "Owners: <owners>"},
        {"LINKS_FOR_ON_LINE_ROSTERS\n", "<pages>"},
        {"RESULTS_FOR_WEEK_HEADER\n", "<header>"},
        {"plain line\n", "plain line\n"},
        {"\n", "\n"},
        {"last line without end", "last line without end"},
        // The text after a token stays, however short.
        {"NAME_OF_YOUR_LEAGUE!", "<name>!"},
        {"NAME_OF_YOUR_LEAGUE!\n", "<name>!\n"},
        {"NAME_OF_YOUR_LEAGUE", "<name>"},
        // The token latest in token order wins; others stay as text.
        {"NAME_OF_YOUR_LEAGUE and LINKS_FOR_OWNERS\n", "NAME_OF_YOUR_LEAGUE and <owners>"},
        {"[link= a ] RESULTS_FOR_WEEK_HEADER x\n", "[link= a ] <header> x\n"},
        {"[report= r ] [link= l ]\n", "<report:r> [link= l ]\n"},
        {"A NAME_OF_YOUR_LEAGUE B NAME_OF_YOUR_LEAGUE\n", "A <name> B NAME_OF_YOUR_LEAGUE\n"},
        // An argument runs to the next "]"; without one, to the end of the line.
        {"x [link= a ] b ] y\n", "x <link:a> b ] y\n"},
        {"x [link= unclosed\n", "x <link:unclosed>"},
        {"NAME_OF_YOUR_LEAGUE]\n", "<name>]\n"},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(fillTemplateLine(line, placeholderMark), expected) << line;
    }
}

class WebsiteTest : public SeasonFixture {
  protected:
    void SetUp() override {
        SeasonFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(openNewSeason(kYear));
    }

    void reopen() { ASSERT_TRUE(openSeason(context(), kYear).opened); }

    League& league() { return *context().leagueQuery().findOne(kLeagueId, kLeague); }

    fs::path scratch() const { return dir_ / kScratchDirectory; }
    fs::path page() const { return scratch() / kHomePageFile; }

    // The template file, written in binary so its line ends stay as given.
    std::string writeTemplate(const std::string& text, const fs::path& path) {
        test::writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path.string();
    }
    std::string writeTemplate(const std::string& text) {
        return writeTemplate(text, dir_ / "home.htm");
    }

    PublishResult publish(const std::string& homeTemplate) {
        PublishRequest request;
        request.league = kLeague;
        request.homePageTemplate = homeTemplate;
        return publishWebSite(context(), request);
    }

    std::vector<std::string> successLog(const std::string& source) const {
        return {">>> Starting generation of Home Page Template", "    Source = " + source,
                "    Dest = " + page().string(), "<<< Finished generation of Home Page Template",
                " "};
    }
};

TEST_F(WebsiteTest, WritesTheLeaguesContentInPlaceOfItsTokens) {
    std::string source = writeTemplate(
        "<HTML>\r\n"
        "Welcome NAME_OF_YOUR_LEAGUE!\r\n"
        "<H2>RESULTS_FOR_WEEK_HEADER</H2>\n"
        "Owners: LINKS_FOR_OWNERS\n"
        "</HTML>");
    PublishResult result = publish(source);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.log, successLog(source));
    EXPECT_EQ(result.page, page());
    EXPECT_EQ(readText(page()),
              "<HTML>\nWelcome Default League!\n<H2>Results for Week 1</H2>\n"
              "Owners: <UL>\n</UL>\n</HTML>");
    EXPECT_FALSE(fs::exists(fs::path(page()) += ".part"));
}

TEST_F(WebsiteTest, WhatIsWrittenIsEscaped) {
    league().setText(kLeagueName, "Tom & Jerry's <League>");
    ASSERT_EQ(league().save(), kOk);
    ASSERT_TRUE(publish(writeTemplate("<TITLE>NAME_OF_YOUR_LEAGUE</TITLE>\n")).ok);
    EXPECT_EQ(readText(page()), "<TITLE>Tom &amp; Jerry's &lt;League&gt;</TITLE>\n");
}

TEST_F(WebsiteTest, AWeekOutsideTheSeasonChangesNothing) {
    fs::create_directory(scratch());
    writeText(scratch() / "earlier.htm", "earlier");
    int weeks = context().pro().weeks();
    for (int week : {-1, weeks}) {
        PublishRequest request;
        request.league = kLeague;
        request.homePageTemplate = writeTemplate("x\n");
        request.week = week;
        PublishResult result = publishWebSite(context(), request);
        EXPECT_FALSE(result.ok) << week;
        EXPECT_EQ(result.message, "Week " + std::to_string(week + 1) +
                                      " is not a week of this season, which has weeks 1 to " +
                                      std::to_string(weeks) + ".");
        EXPECT_TRUE(fs::exists(scratch() / "earlier.htm"));
        EXPECT_EQ(league().text(kLeagueHomePage), "");
    }
}

TEST_F(WebsiteTest, KeepsLongLinesWhole) {
    std::string start(3000, 'a');
    std::string end(2000, 'b');
    std::string source = writeTemplate(start + "NAME_OF_YOUR_LEAGUE" + end + "\nnext\n");
    ASSERT_TRUE(publish(source).ok);
    EXPECT_EQ(readText(page()), start + "Default League" + end + "\nnext\n");
}

TEST_F(WebsiteTest, StoresTheTemplateNamesInTheLeague) {
    league().setText(kLeagueOwnerPage, "/templates/owner.htm");
    ASSERT_EQ(league().save(), kOk);
    std::string source = writeTemplate("x\n");
    ASSERT_TRUE(publish(source).ok);
    reopen();
    EXPECT_EQ(league().text(kLeagueHomePage), source);
    EXPECT_EQ(league().text(kLeagueOwnerPage), "/templates/owner.htm");
}

TEST_F(WebsiteTest, UsesTheStoredTemplateUnlessGivenOne) {
    std::string stored = writeTemplate("stored NAME_OF_YOUR_LEAGUE\n", dir_ / "stored.htm");
    league().setText(kLeagueHomePage, stored);
    ASSERT_EQ(league().save(), kOk);
    PublishRequest request;
    request.league = kLeague;
    ASSERT_TRUE(publishWebSite(context(), request).ok);
    EXPECT_EQ(readText(page()), "stored Default League");
}

TEST_F(WebsiteTest, ReadsATemplateKeptInScratch) {
    fs::create_directory(scratch());
    std::string source = writeTemplate("kept NAME_OF_YOUR_LEAGUE.\n", scratch() / "home.htm");
    PublishResult result = publish(source);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(readText(page()), "kept Default League.\n");
    EXPECT_FALSE(fs::exists(source)) << "Scratch is still emptied";
}

TEST_F(WebsiteTest, EmptiesScratchWithoutFollowingLinks) {
    fs::path outside = dir_ / "outside";
    fs::create_directories(outside / "sub");
    writeText(outside / "keep.txt", "keep");
    writeText(outside / "sub" / "deep.txt", "deep");
    fs::create_directories(scratch() / "old" / ".hidden");
    writeText(scratch() / "old" / ".hidden" / "stale.htm", "stale");
    writeText(scratch() / "stale.htm", "stale");
    fs::create_directory_symlink(outside, scratch() / "linked-dir");
    fs::create_symlink(outside / "keep.txt", scratch() / "linked-file");
    fs::create_directory_symlink(outside, scratch() / "old" / "nested-link");

    ASSERT_TRUE(publish(writeTemplate("page\n")).ok);

    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(scratch())) {
        left.push_back(entry.path());
    }
    EXPECT_EQ(left, std::vector<fs::path>{page()});
    EXPECT_EQ(readText(outside / "keep.txt"), "keep");
    EXPECT_EQ(readText(outside / "sub" / "deep.txt"), "deep");
}

TEST_F(WebsiteTest, PublishingTwiceReplacesTheFirstPage) {
    ASSERT_TRUE(publish(writeTemplate("first\n")).ok);
    writeText(scratch() / "extra.htm", "extra");
    ASSERT_TRUE(publish(writeTemplate("second\n")).ok);
    EXPECT_EQ(readText(page()), "second\n");
    EXPECT_FALSE(fs::exists(scratch() / "extra.htm"));
}

TEST_F(WebsiteTest, AFailedWriteLeavesNoPage) {
    std::string source = writeTemplate(std::string(200000, 'x') + "\n");
    PublishResult result;
    {
        test::FileSizeLimit limit(100000);
        result = publish(source);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.log.at(3), "    ERROR - Could not write destination file");
    EXPECT_EQ(result.message, "ERROR - Could not write destination file");
    EXPECT_FALSE(result.page);
    EXPECT_TRUE(fs::is_empty(scratch()));
}

TEST_F(WebsiteTest, UnknownLeagueIsLoggedAndChangesNothing) {
    fs::create_directory(scratch());
    writeText(scratch() / "earlier.htm", "earlier");
    PublishRequest request;
    request.league = 77;
    request.homePageTemplate = "/somewhere/home.htm";
    PublishResult result = publishWebSite(context(), request);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.log, (std::vector<std::string>{
                              ">>> Starting generation of Home Page Template",
                              "    Source = /somewhere/home.htm", "    ERROR - League not found",
                              "<<< Finished generation of Home Page Template", " "}));
    EXPECT_EQ(result.message, "ERROR - League not found");
    EXPECT_TRUE(fs::exists(scratch() / "earlier.htm"));
}

// A template may be named before it is written.
TEST_F(WebsiteTest, MissingTemplateIsLoggedButItsNameKept) {
    std::string missing = (dir_ / "missing.htm").string();
    PublishResult result = publish(missing);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.log, (std::vector<std::string>{
                              ">>> Starting generation of Home Page Template",
                              "    Source = " + missing, "    ERROR - Could not open source file",
                              "<<< Finished generation of Home Page Template", " "}));
    EXPECT_FALSE(fs::exists(page()));
    reopen();
    EXPECT_EQ(league().text(kLeagueHomePage), missing);
}

// Opening a FIFO would wait for a writer for good and /dev/zero never ends:
// both are refused at once, before the league keeps their name.
TEST_F(WebsiteTest, OnlyARegularFileOfAtMostOneMebibyteIsATemplate) {
    fs::path fifo = dir_ / "fifo.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string large = writeTemplate(std::string(kMaxTemplateBytes + 1, 'x'), dir_ / "large.htm");
    std::string largest =
        writeTemplate(std::string(kMaxTemplateBytes - 1, 'x') + "\n", dir_ / "largest.htm");
    league().setText(kLeagueHomePage, largest);
    ASSERT_EQ(league().save(), kOk);
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {fifo.string(), fifo.string() + " is not a regular file."},
        {"/dev/zero", "/dev/zero is not a regular file."},
        {dir_.path().string(), dir_.path().string() + " is not a regular file."},
        {large, large + " is larger than 1 MiB; a template is at most 1 MiB."},
        {dir_.path().string() + "/home\n.htm",
         "The template file name cannot hold control characters."},
    };
    for (const Case& c : cases) {
        for (bool asOwnerPage : {false, true}) {
            PublishRequest request;
            request.league = kLeague;
            (asOwnerPage ? request.ownerPageTemplate : request.homePageTemplate) = c.name;
            PublishResult result = publishWebSite(context(), request);
            EXPECT_FALSE(result.ok) << c.name;
            EXPECT_EQ(result.message, c.message);
            EXPECT_TRUE(result.log.empty()) << c.name;
            EXPECT_FALSE(fs::exists(scratch())) << c.name;
            reopen();
            EXPECT_EQ(league().text(kLeagueHomePage), largest) << c.name;
            EXPECT_EQ(league().text(kLeagueOwnerPage), "") << c.name;
        }
    }
    ASSERT_TRUE(publish(largest).ok);
    EXPECT_EQ(fs::file_size(page()), kMaxTemplateBytes);
}

TEST_F(WebsiteTest, AStoredTemplateThatIsNoLongerARegularFileIsNotRead) {
    fs::path fifo = dir_ / "stored.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    league().setText(kLeagueHomePage, fifo.string());
    ASSERT_EQ(league().save(), kOk);
    PublishRequest request;
    request.league = kLeague;
    PublishResult result = publishWebSite(context(), request);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "ERROR - Could not open source file");
    EXPECT_FALSE(fs::exists(page()));
}

TEST_F(WebsiteTest, WithoutTemplateGeneratesNothingUnlessBuiltInAsked) {
    fs::create_directory(scratch());
    writeText(scratch() / "earlier.htm", "earlier");
    PublishRequest request;
    request.league = kLeague;
    PublishResult result = publishWebSite(context(), request);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.log.empty());
    EXPECT_TRUE(fs::is_empty(scratch()));

    request.builtInTemplateWhenUnset = true;
    result = publishWebSite(context(), request);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.log, successLog("(built-in template)"));
    std::string html = readText(page());
    EXPECT_EQ(html.find("<HTML>"), 0u);
    EXPECT_NE(html.find("<H1>Default League</H1>"), std::string::npos);
    for (const char* token :
         {"[link=", "[report=", "NAME_OF_YOUR_LEAGUE", "RESULTS_FOR_WEEK", "LINKS_FOR_"}) {
        EXPECT_EQ(html.find(token), std::string::npos) << token;
    }
    EXPECT_EQ(league().text(kLeagueHomePage), "");
}

TEST_F(WebsiteTest, RefusesANameTheLeagueCannotHold) {
    std::string longName = (dir_ / std::string(300, 'n')).string();
    PublishResult result = publish(longName);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "The template file name does not fit in the league record.");
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(league().text(kLeagueHomePage), "");
    reopen();
    EXPECT_EQ(league().text(kLeagueHomePage), "");
    EXPECT_FALSE(fs::exists(scratch()));
}

TEST_F(WebsiteTest, PreparingStoresTheNamesAndEmptiesScratchBeforeAnyPage) {
    std::string source = writeTemplate("Hello NAME_OF_YOUR_LEAGUE\n");
    fs::create_directory(scratch());
    writeText(scratch() / "earlier.htm", "earlier");
    PublishRequest request;
    request.league = kLeague;
    request.homePageTemplate = source;
    request.ownerPageTemplate = "/templates/owner.htm";
    PreparedSite run = prepareWebSite(context(), request);
    ASSERT_TRUE(run.result.ok) << run.result.message;
    EXPECT_TRUE(run.result.log.empty());
    EXPECT_EQ(run.scratch, scratch());
    EXPECT_TRUE(fs::is_empty(scratch()));
    ASSERT_TRUE(run.homePage);
    EXPECT_EQ(run.homePage->source, source);
    reopen();
    EXPECT_EQ(league().text(kLeagueHomePage), source);
    EXPECT_EQ(league().text(kLeagueOwnerPage), "/templates/owner.htm");

    generateHomePage(run);
    ASSERT_TRUE(run.result.ok) << run.result.message;
    EXPECT_EQ(run.result.log, successLog(source));
    EXPECT_EQ(run.result.page, page());
    EXPECT_EQ(readText(page()), "Hello Default League");
}

TEST_F(WebsiteTest, AFailedPreparationHasNothingToGenerate) {
    PublishRequest request;
    request.league = kLeague;
    request.homePageTemplate = dir_.path().string();
    PreparedSite run = prepareWebSite(context(), request);
    EXPECT_FALSE(run.result.ok);
    generateHomePage(run);
    EXPECT_TRUE(run.result.log.empty());
    EXPECT_FALSE(fs::exists(scratch()));
}

// A demonstration league with franchises, owners, a schedule and weeks of
// statistics.
class HomePageTest : public test::DemoSuite {
  protected:
    static void SetUpTestSuite() {
        buildSuiteDemo({.year = kYear,
                        .weeksMerged = 4,
                        .playersPerTeam = 8,
                        .divisionsPerLeague = 1,
                        .franchisesPerDivision = 4,
                        .rosterSize = 6});
    }

    void SetUp() override {
        DemoSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const League* league = context().leagueQuery().allLeagues().back();
        league_ = league->getValue(kLeagueId);
        leagueName_ = league->text(kLeagueName);
    }

    fs::path page() const { return dir_ / kScratchDirectory / kHomePageFile; }

    PublishResult publish(std::optional<std::string> source, int week) {
        PublishRequest request;
        request.league = league_;
        request.builtInTemplateWhenUnset = true;
        request.homePageTemplate = std::move(source);
        request.week = week;
        return publishWebSite(context(), request);
    }

    PublishResult publishTemplate(const std::string& text, int week) {
        fs::path source = dir_ / "home.htm";
        writeText(source, text);
        return publish(source.string(), week);
    }

    TeamList franchises() { return context().teamQuery().leagueFranchises(league_); }

    // A report's page for a week, made as the report tree makes it.
    void generate(const std::string& name, int week) {
        Owned<RptList> found = ReportQuery(context()).findByName(name);
        ASSERT_TRUE(found && !found->empty()) << name;
        Report* report = found->front().get();
        ReportTarget target;
        target.captions = nodeCaptions(context(), target, report->type());
        ScopedStateValue league(context().seasonState(), kCurrentLeague, league_);
        ASSERT_TRUE(runReportPage(context(), report, target, week, week).page) << name;
    }

    int league_ = 0;
    std::string leagueName_;
};

TEST_F(HomePageTest, TheBuiltInTemplateShowsTheLeagueForTheWeek) {
    constexpr int kWeek = 2;
    PublishResult result = publish(std::nullopt, kWeek);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.log.size(), 5u) << "no warnings: " << result.log.at(3);
    std::string html = readText(page());
    EXPECT_NE(html.find("<TITLE>" + leagueName_ + "</TITLE>"), std::string::npos);
    EXPECT_NE(html.find("<H1>" + leagueName_ + "</H1>"), std::string::npos);
    EXPECT_NE(html.find("<H2>Results for Week 3</H2>"), std::string::npos);
    EXPECT_NE(html.find("Week #3 Results"), std::string::npos) << "the snapshot's table";
    EXPECT_NE(html.find("Franchises Ranked By Record"), std::string::npos);
    EXPECT_NE(html.find("Fantasy Rosters</A>"), std::string::npos);
    EXPECT_NE(html.find(">Site Map of All Generated Reports</A>"), std::string::npos);
    // The embedded reports bring their bodies only.
    EXPECT_EQ(html.find("<HTML>", 1), std::string::npos);
    EXPECT_EQ(html.find("<BODY>", html.find("<BODY>") + 1), std::string::npos);
    ASSERT_FALSE(franchises().empty());
    for (const Team* franchise : franchises()) {
        std::string name = franchise->text(kFranchiseName);
        EXPECT_NE(html.find(">" + name + "</A> - " + franchise->text(kOwnerName) + "</LI>"),
                  std::string::npos)
            << name;
        EXPECT_EQ(html.find(franchise->text(kOwnerEmail)), std::string::npos) << name;
    }
}

TEST_F(HomePageTest, EveryLinkLeadsToAPage) {
    PublishResult result = publish(std::nullopt, 1);
    ASSERT_TRUE(result.ok) << result.message;
    std::string html = readText(page());
    std::vector<std::string> links = test::pageHrefs(html);
    // The rosters, each franchise's overview and the site map at least.
    EXPECT_GE(links.size(), franchises().size() + 2);
    EXPECT_EQ(test::brokenLinks(page(), html), std::vector<std::string>());
}

TEST_F(HomePageTest, LinksOfNamesThatNeedEscapingStillLead) {
    Team& first = *franchises().front();
    ASSERT_EQ(first.setText(kFranchiseName, "Bears & Co <1>"), kOk);
    ASSERT_EQ(first.setText(kOwnerName, "O'Neil & Sons"), kOk);
    ASSERT_EQ(first.save(), kOk);
    ASSERT_TRUE(publishTemplate("LINKS_FOR_OWNERS\n", 0).ok);
    std::string html = readText(page());
    EXPECT_NE(html.find(">Bears &amp; Co &lt;1&gt;</A> - O'Neil &amp; Sons</LI>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("Bears & Co"), std::string::npos);
    EXPECT_EQ(test::brokenLinks(page(), html), std::vector<std::string>());
}

TEST_F(HomePageTest, TheWeekPagesAreTheLeaguesPagesOfThatWeek) {
    ASSERT_NO_FATAL_FAILURE(generate("Quarterbacks", 2));
    ASSERT_NO_FATAL_FAILURE(generate("Quarterbacks", 3));
    fs::path otherLeague = dir_ / "Other League" / "Player Reports";
    fs::create_directories(otherLeague);
    writeText(otherLeague / "Kickers - Week 3.HTM", "other");
    ASSERT_TRUE(publishTemplate("LINKS_FOR_ON_LINE_ROSTERS\n", 2).ok);
    std::string html = readText(page());
    std::vector<std::string> links = test::pageHrefs(html);
    ASSERT_EQ(links.size(), 2u) << html;
    EXPECT_NE(links[0].find("Fantasy%20Rosters"), std::string::npos);
    EXPECT_NE(links[1].find("Quarterbacks%20-%20Week%203.HTM"), std::string::npos);
    EXPECT_NE(html.find(">Quarterbacks</A>"), std::string::npos);
    EXPECT_EQ(test::brokenLinks(page(), html), std::vector<std::string>());
}

TEST_F(HomePageTest, ALinkedReportsPageIsMadeForTheWeek) {
    ASSERT_TRUE(publishTemplate("See [link= Standings - By Record ]!\n", 4).ok);
    EXPECT_EQ(readText(page()),
              "See <A "
              "HREF=\"../Demo%20League%201/Franchise%20Reports/"
              "Standings%20-%20By%20Record%20-%20Week%205.HTM\">"
              "Standings - By Record</A>!\n");
    EXPECT_EQ(test::brokenLinks(page(), readText(page())), std::vector<std::string>());
}

TEST_F(HomePageTest, AReportThatCannotBeShownIsLeftOutWithAWarning) {
    struct Case {
        std::string line;
        std::string warning;
    };
    const Case cases[] = {
        {"[report= Nope ]", "No report is named \"Nope\""},
        {"[link= Nope ]", "No report is named \"Nope\""},
        {"[report= Overview - Team ]",
         "\"Overview - Team\" shows one franchise, player or NFL team and is not embedded"},
    };
    for (const Case& c : cases) {
        PublishResult result = publishTemplate("before\n" + c.line + "\nafter\n", 0);
        ASSERT_TRUE(result.ok) << c.line;
        EXPECT_EQ(readText(page()), "before\nafter\n") << c.line;
        ASSERT_EQ(result.log.size(), 6u) << c.line;
        EXPECT_EQ(result.log[3], "    WARNING - " + c.warning);
    }
}

TEST_F(HomePageTest, TheSeasonStateIsAsBefore) {
    SeasonState& state = context().seasonState();
    ASSERT_EQ(state.set(kViewWeek, kAllWeeks), kOk);
    ASSERT_EQ(state.set(kCurrentWeek, 1), kOk);
    std::string before = readText(state.path());
    ASSERT_TRUE(publish(std::nullopt, 3).ok);
    EXPECT_EQ(readText(state.path()), before);
    EXPECT_EQ(state.peek(kViewWeek), kAllWeeks);
    EXPECT_EQ(state.peek(kCurrentWeek), 1);
}

TEST_F(HomePageTest, TheSiteMapListsThePagesMade) {
    ASSERT_TRUE(publish(std::nullopt, 0).ok);
    std::string siteMap = readText(dir_ / siteMapPath().relative());
    EXPECT_NE(siteMap.find("Fantasy%20Rosters"), std::string::npos);
    EXPECT_NE(siteMap.find(percentEncodePath(franchises().front()->text(kFranchiseName))),
              std::string::npos);
}

TEST_F(HomePageTest, WithoutAWeekThePageIsForTheLastWeekWithStatistics) {
    PublishRequest request;
    request.league = league_;
    request.homePageTemplate = (dir_ / "home.htm").string();
    writeText(*request.homePageTemplate, "RESULTS_FOR_WEEK_HEADER\n");
    ASSERT_TRUE(publishWebSite(context(), request).ok);
    int weeks = context().seasonState().weeksWithStats();
    ASSERT_GT(weeks, 0);
    EXPECT_EQ(readText(page()), "Results for Week " + std::to_string(weeks));
}

TEST(FullTemplateName, TakesARelativeNameFromTheFolder) {
    const fs::path folder = "/league/work";
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/templates/home.htm", "/templates/home.htm"},
        {"home.htm", "/league/work/home.htm"},
        {"../templates/home.htm", "/league/templates/home.htm"},
        {"./sub/home.htm", "/league/work/sub/home.htm"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(fullTemplateName(name, folder), expected) << name;
    }
}

TEST_F(WebsiteTest, FailureMessagesGiveTheReason) {
    const std::string lead = "The Web Site content could not be published.\n\nReason: ";
    std::string missing = (dir_ / "missing.htm").string();
    EXPECT_EQ(publishFailureMessage(publish(missing)),
              lead + "Could not open source file: " + missing + ".");
    EXPECT_EQ(publishFailureMessage(publish(dir_.path().string())),
              lead + dir_.path().string() + " is not a regular file.");
    PublishRequest request;
    request.league = 77;
    request.homePageTemplate = missing;
    EXPECT_EQ(publishFailureMessage(publishWebSite(context(), request)),
              lead + "League not found.");
    PublishResult scratchFailure;
    scratchFailure.ok = false;
    scratchFailure.message = lead + "Could not create the scratch work area on your system.";
    EXPECT_EQ(publishFailureMessage(scratchFailure), scratchFailure.message);
}

}  // namespace
}  // namespace qff
