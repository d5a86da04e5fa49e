#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// zlib's handle, kept out of this header so its users need not see zlib.
struct gzFile_s;

namespace qff::gzip {

// The lines of a text file, plain or gzip-compressed: the compression is told by the gzip
// magic bytes (1F 8B), never by the name. The file is read a buffer at a time, so a file of any
// size is never held whole, and a line of any length comes whole.
class LineReader {
  public:
    explicit LineReader(const std::filesystem::path& file);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its line end ("\n" or "\r\n"). False at the end of the file and on
    // any failure; then failed() tells the two apart. A compressed stream that is cut short or
    // damaged is a failure, never an early end.
    bool next(std::string& line);

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Whether the file holds gzip data; known once the first line was asked for.
    bool compressed() const { return compressed_; }

  private:
    bool refill();
    void fail(const std::string& reason);
    void takeLine(std::size_t end, std::string& line);

    gzFile_s* file_ = nullptr;
    std::string name_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool atEnd_ = false;
    bool compressed_ = false;
    std::string error_;
};

}  // namespace qff::gzip
