#include "qff/gzip/line_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace qff::gzip {

namespace fs = std::filesystem;

namespace {

constexpr unsigned kChunk = 1u << 16;

// zlib tells gzip data by its magic bytes and passes any other file through unchanged.
gzFile openForReading(const fs::path& file) {
#ifdef _WIN32
    return gzopen_w(file.c_str(), "rb");
#else
    return gzopen(file.c_str(), "rb");
#endif
}

std::string systemMessage(int code) {
    return std::generic_category().message(code);
}

}  // namespace

LineReader::LineReader(const fs::path& file) : name_(file.string()) {
    errno = 0;
    file_ = openForReading(file);
    if (file_ == nullptr) {
        fail("cannot be opened (" + systemMessage(errno) + ")");
        return;
    }
    gzbuffer(file_, kChunk);
}

LineReader::~LineReader() {
    if (file_ != nullptr) {
        gzclose(file_);
    }
}

bool LineReader::next(std::string& line) {
    if (failed()) {
        return false;
    }
    std::size_t searchFrom = start_;
    for (;;) {
        std::size_t end = buffer_.find('\n', searchFrom);
        if (end != std::string::npos) {
            takeLine(end, line);
            start_ = end + 1;
            return true;
        }
        if (atEnd_) {
            if (start_ == buffer_.size()) {
                return false;
            }
            takeLine(buffer_.size(), line);
            start_ = buffer_.size();
            return true;
        }
        searchFrom = buffer_.size() - start_;
        if (!refill()) {
            return false;
        }
    }
}

void LineReader::takeLine(std::size_t end, std::string& line) {
    line.assign(buffer_, start_, end - start_);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

// Keeps the unfinished line at the front and appends the next chunk behind it. zlib reports a
// stream cut short as a soft error beside a zero-length read, which must not pass for the end.
bool LineReader::refill() {
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const int got = gzread(file_, buffer_.data() + kept, kChunk);
    buffer_.resize(kept + static_cast<std::size_t>(std::max(got, 0)));
    compressed_ = gzdirect(file_) == 0;
    int code = Z_OK;
    const char* message = gzerror(file_, &code);
    if (code == Z_BUF_ERROR) {
        fail("the compressed data ends early: the file is incomplete");
    } else if (code == Z_ERRNO) {
        fail("cannot be read (" + systemMessage(errno) + ")");
    } else if (got < 0) {
        fail(std::string("the compressed data is damaged (") + message + ")");
    }
    atEnd_ = got == 0;
    return !failed();
}

void LineReader::fail(const std::string& reason) {
    error_ = name_ + ": " + reason;
}

}  // namespace qff::gzip
