#pragma once

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qff::test {

// The value of every HREF="..." of a page, in page order, as written.
inline std::vector<std::string> pageHrefs(std::string_view html) {
    std::vector<std::string> hrefs;
    std::string lower(html);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    constexpr std::string_view kMark = "href=\"";
    for (std::size_t at = lower.find(kMark); at != std::string::npos;
         at = lower.find(kMark, at + 1)) {
        std::size_t start = at + kMark.size();
        std::size_t end = html.find('"', start);
        hrefs.emplace_back(html.substr(start, end - start));
    }
    return hrefs;
}

inline bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A percent-encoded link as the file name it stands for.
inline std::string percentDecoded(std::string_view link) {
    std::string decoded;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size() && isHexDigit(link[i + 1]) &&
            isHexDigit(link[i + 2])) {
            decoded +=
                static_cast<char>(std::stoi(std::string(link.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += link[i];
        }
    }
    return decoded;
}

// The links of the page at `page` that lead to no file, relative to its folder.
inline std::vector<std::string> brokenLinks(const std::filesystem::path& page,
                                            std::string_view html) {
    std::vector<std::string> broken;
    for (const std::string& href : pageHrefs(html)) {
        if (!std::filesystem::is_regular_file(page.parent_path() / percentDecoded(href))) {
            broken.push_back(href);
        }
    }
    return broken;
}

}  // namespace qff::test
