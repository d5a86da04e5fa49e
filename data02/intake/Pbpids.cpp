#include "data02/intake/Pbpids.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include "data02/model/Player.h"
#include "data02/model/Pro.h"
#include "data02/model/Reccache.h"
#include "data02/storage/Files.h"

namespace qff {
namespace {

// Some ten thousand short lines; anything far larger is not this file.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

constexpr std::string_view kWhat = "player ids of the play-by-play data";

bool isUsableId(int id) {
    return id >= PlayIds::kFirstId && id < PlayIds::kIdLimit;
}

bool isPublicId(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::optional<int> parseId(std::string_view text) {
    int id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return id;
}

std::string idRange() {
    return std::to_string(PlayIds::kFirstId) + " to " + std::to_string(PlayIds::kIdLimit - 1);
}

std::string linesOf(const std::map<std::string, int, std::less<>>& ids) {
    std::vector<std::pair<int, std::string_view>> byId;
    for (const auto& [publicId, id] : ids) {
        byId.emplace_back(id, publicId);
    }
    std::sort(byId.begin(), byId.end());
    std::string text;
    for (const auto& [id, publicId] : byId) {
        text.append(publicId).append("\t").append(std::to_string(id)).append("\n");
    }
    return text;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

}  // namespace

std::string playIdsFileName(int year) {
    return "PlayIds" + std::to_string(year) + ".txt";
}

std::vector<int> playerIdsOf(const RecordCache<Player>& players) {
    std::vector<int> ids;
    ids.reserve(players.size());
    for (const Player* player : players.list()) {
        ids.push_back(player->id());
    }
    return ids;
}

PlayIds::PlayIds(std::filesystem::path folder, int year, const std::vector<int>& seasonPlayerIds)
    : folder_(std::move(folder)), year_(year) {
    for (int id : seasonPlayerIds) {
        if (isUsableId(id)) {
            used_.insert(id);
        }
    }
}

std::filesystem::path PlayIds::path() const {
    return resolveNoCase(folder_ / playIdsFileName(year_));
}

bool PlayIds::fail(std::string reason) {
    error_ = std::move(reason);
    return false;
}

bool PlayIds::failLoad(int line, const std::string& reason) {
    return fail("Cannot read the " + std::string(kWhat) + " in " + path().filename().string() +
                ", line " + std::to_string(line) + ": " + reason +
                ". The file stays as it is and is not saved over.");
}

bool PlayIds::load() {
    loaded_ = false;
    std::filesystem::path file = path();
    if (checkReadableFile(file, kMaxFileBytes) == ReadableFile::Missing) {
        loaded_ = true;
        error_.clear();
        return true;
    }
    std::optional<std::string> text = readRegularFile(file, kMaxFileBytes);
    if (!text) {
        return fail("Cannot read the " + std::string(kWhat) + " in " + file.filename().string() +
                    ": it is not a readable text file of at most " + std::to_string(kMaxFileBytes) +
                    " bytes. It is not saved over.");
    }
    if (!parse(*text)) {
        return false;
    }
    loaded_ = true;
    error_.clear();
    return true;
}

// The lines are checked into a copy, so a damaged file adds nothing.
bool PlayIds::parse(const std::string& text) {
    PlayIds parsed(folder_, year_, {});
    std::istringstream in(text);
    int line = 0;
    for (std::string content; std::getline(in, content);) {
        if (!parsed.addLine(++line, content)) {
            error_ = parsed.error_;
            return false;
        }
    }
    ids_ = std::move(parsed.ids_);
    used_.merge(parsed.used_);
    return true;
}

bool PlayIds::addLine(int line, std::string_view text) {
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    std::size_t tab = text.find('\t');
    std::string_view publicId = text.substr(0, tab);
    std::optional<int> id =
        tab == std::string_view::npos ? std::nullopt : parseId(text.substr(tab + 1));
    if (!isPublicId(publicId) || !id) {
        return failLoad(line, "it is not a public id, a tab and a player id");
    }
    if (!isUsableId(*id)) {
        return failLoad(line, "the player id " + std::to_string(*id) + " is outside " + idRange());
    }
    if (ids_.contains(publicId)) {
        return failLoad(line, "the public id " + std::string(publicId) + " is listed twice");
    }
    if (used_.contains(*id)) {
        return failLoad(line, "the player id " + std::to_string(*id) + " is given twice");
    }
    add(std::string(publicId), *id);
    return true;
}

void PlayIds::add(const std::string& publicId, int id) {
    ids_.emplace(publicId, id);
    used_.insert(id);
}

std::optional<int> PlayIds::find(std::string_view publicId) const {
    auto it = ids_.find(publicId);
    return it == ids_.end() ? std::nullopt : std::optional<int>(it->second);
}

std::optional<int> PlayIds::idFor(std::string_view publicId) {
    if (!loaded_) {
        fail(error_.empty() ? "The " + std::string(kWhat) + " were not loaded." : error_);
        return std::nullopt;
    }
    if (std::optional<int> known = find(publicId)) {
        return known;
    }
    // Blanks would break the file's lines.
    if (!isPublicId(publicId)) {
        fail("\"" + std::string(publicId) + "\" is not a public id of the play-by-play data.");
        return std::nullopt;
    }
    int next = used_.empty() ? kFirstId : *used_.rbegin() + 1;
    if (next >= kIdLimit) {
        fail("No player id is left for " + std::string(publicId) + ": new ids go above the " +
             "highest in use, " + std::to_string(next - 1) + ", and below " +
             std::to_string(kIdLimit) + ".");
        return std::nullopt;
    }
    add(std::string(publicId), next);
    return next;
}

bool PlayIds::save() {
    if (!loaded_) {
        std::string notLoaded = "The " + std::string(kWhat) + " were not loaded, so not saved.";
        return fail(error_.empty() ? notLoaded : error_);
    }
    StagedWrite staged = StagedWrite::beside(path(), kPartialSuffix);
    std::string failure = "Cannot save the " + std::string(kWhat) + " in " +
                          staged.target().filename().string() + ": ";
    if (!writeFile(staged.temporary(), linesOf(ids_))) {
        staged.discard();
        return fail(failure + "the file could not be written.");
    }
    if (std::error_code ec; !staged.replaceTarget(ec)) {
        return fail(failure + ec.message());
    }
    error_.clear();
    return true;
}

namespace {

struct YearSpan {
    int first;
    int last;
};

constexpr int kEver = 0;
constexpr int kStill = 9999;
constexpr YearSpan kAlways{kEver, kStill};

// An abbreviation of the data, the years it stands for a franchise, and the
// abbreviation that franchise's slot has in the season table. The table
// keeps a moved franchise in its slot, so the data's old and new
// abbreviations meet there, each for its own years.
struct DataTeam {
    std::string_view data;
    YearSpan years;
    std::string_view table;
};

constexpr DataTeam kDataTeams[] = {
    {"ARI", kAlways, "Ari"},        {"ATL", kAlways, "Atl"},       {"BAL", kAlways, "Bal"},
    {"BUF", kAlways, "Buf"},        {"CAR", kAlways, "Car"},       {"CHI", kAlways, "Chi"},
    {"CIN", kAlways, "Cin"},        {"CLE", kAlways, "Cle"},       {"DAL", kAlways, "Dal"},
    {"DEN", kAlways, "Den"},        {"DET", kAlways, "Det"},       {"GB", kAlways, "GB"},
    {"HOU", {2002, kStill}, "Hou"}, {"IND", kAlways, "Ind"},       {"JAX", kAlways, "Jac"},
    {"KC", kAlways, "KC"},          {"MIA", kAlways, "Mia"},       {"MIN", kAlways, "Min"},
    {"NE", kAlways, "NE"},          {"NO", kAlways, "NO"},         {"NYG", kAlways, "NYG"},
    {"NYJ", kAlways, "NYJ"},        {"PHI", kAlways, "Phi"},       {"PIT", kAlways, "Pit"},
    {"SEA", kAlways, "Sea"},        {"SF", kAlways, "SF"},         {"TB", kAlways, "TB"},
    {"TEN", kAlways, "Ten"},        {"WAS", kAlways, "Was"},       {"WSH", kAlways, "Was"},
    {"OAK", {kEver, 2019}, "Oak"},  {"LV", {2020, kStill}, "Oak"}, {"SD", {kEver, 2016}, "SD"},
    {"LAC", {2017, kStill}, "SD"},  {"STL", {kEver, 2015}, "SL"},  {"LA", {2016, kStill}, "SL"},
};

std::optional<std::string_view> tableAbbreviation(std::string_view data, int year) {
    for (const DataTeam& team : kDataTeams) {
        if (team.data == data && year >= team.years.first && year <= team.years.last) {
            return team.table;
        }
    }
    return std::nullopt;
}

std::optional<int> slotOf(std::string_view tableAbbreviation, int year, const Pro& pro) {
    for (int slot = 0; slot < Pro::kTeamSlots; ++slot) {
        if (Pro::isValid(slot, year) && tableAbbreviation == pro.teamAbbreviation(slot)) {
            return slot;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> teamIndexOf(std::string_view abbreviation, int year, const Pro& pro,
                               std::string& error) {
    std::optional<std::string_view> table = tableAbbreviation(abbreviation, year);
    std::optional<int> slot = table ? slotOf(*table, year, pro) : std::nullopt;
    if (!slot) {
        error =
            "the season " + std::to_string(year) + " has no NFL team " + std::string(abbreviation);
    }
    return slot;
}

}  // namespace qff
