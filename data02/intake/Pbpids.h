#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qff {

class Player;
class Pro;
template <class T>
class RecordCache;

// The play-by-play data names players by public text ids such as
// "00-0034857", while the season files know them by our 16-bit ids. The
// season keeps which of our ids each public id was given in a small text file
// beside its other files, so a player keeps his id all season: one
// "publicId<TAB>ourId" line per player, sorted by our id. The file of 2011 is
// "PlayIds2011.txt", found in any case as the other season files are.
std::string playIdsFileName(int year);

// The ids of the season's players, team units included.
std::vector<int> playerIdsOf(const RecordCache<Player>& players);

// The mapping of one season. Ids for a whole batch of the data are given out
// in memory and saved once at the end.
class PlayIds {
  public:
    static constexpr int kFirstId = 1;
    // Team units take the ids from here on, so a player never gets one of them.
    static constexpr int kIdLimit = 10000;

    // New ids go above every id of `seasonPlayerIds` as well as of the mapping.
    PlayIds(std::filesystem::path folder, int year, const std::vector<int>& seasonPlayerIds);

    // Reads the season's file; a missing one is an empty mapping. A damaged
    // one is reported with its line and never saved over.
    bool load();
    // Writes the whole mapping or, when that fails, leaves the file as it was.
    bool save();

    std::optional<int> find(std::string_view publicId) const;
    // The id of `publicId`, given the next free one when it has none yet;
    // nothing when every id up to the limit is taken or the file was damaged.
    std::optional<int> idFor(std::string_view publicId);

    std::size_t size() const { return ids_.size(); }
    const std::string& lastError() const { return error_; }

  private:
    std::filesystem::path path() const;
    bool fail(std::string reason);
    bool failLoad(int line, const std::string& reason);
    bool parse(const std::string& text);
    bool addLine(int line, std::string_view text);
    void add(const std::string& publicId, int id);

    std::filesystem::path folder_;
    int year_;
    std::map<std::string, int, std::less<>> ids_;
    std::set<int> used_;
    bool loaded_ = false;
    std::string error_;
};

// The slot of the season's NFL team that the data's `abbreviation` names in
// `year`, following the moves of franchises by year; nothing, with `error`
// naming it, when the season has no such team.
std::optional<int> teamIndexOf(std::string_view abbreviation, int year, const Pro& pro,
                               std::string& error);

}  // namespace qff
