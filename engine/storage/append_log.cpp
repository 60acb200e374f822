/*
 * Appends text lines to a size-capped file from a background thread, so callers only wait for a
 * lock, not the disk. Callers push lines onto a queue under the mutex; the writer thread swaps the
 * whole queue out, releases the mutex and writes the batch in one go. When the file grows past its
 * cap, it is cut to its newest half at a line boundary. A failure to open or write is permanent:
 * the queue is emptied and later lines are discarded.
 */
#include "engine/storage/append_log.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kTag = "APPENDLOG";

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round sends
        // the other 6.
        data += n;
        size -= size_t(n);
    }
    return true;
}

// An empty file counts as ending well.
bool endsWithNewline(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return true;
    in.seekg(-1, std::ios::end);
    return in.get() == '\n';
}

void dropLastPartialLine(const std::string& path) {
    auto text = files::read(path);
    if (!text) return;
    const size_t end = text->rfind('\n');
    // Keeps everything through the last newline: "a\nbc" has it at index 1, so 2 bytes stay. With
    // no newline at all, the file becomes empty.
    files::writeAtomic(path, text->substr(0, end == std::string::npos ? 0 : end + 1));
}

} // namespace

// The cap is at least 2 so that half of it is never zero bytes.
AppendLog::AppendLog(std::string path, size_t capBytes)
    : path_(std::move(path)), capBytes_(capBytes < 2 ? 2 : capBytes) {
    writer_ = std::thread([this] { run(); });
}

// Lines still queued are written before the thread ends, because run() leaves its loop only once
// the queue is empty. The descriptor is closed after the join, when the writer can no longer use
// it.
AppendLog::~AppendLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (fd_ >= 0) ::close(fd_);
}

void AppendLog::append(std::string line) {
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        queue_.push_back(std::move(line));
    }
    wake_.notify_one();
}

void AppendLog::flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the writer may have taken the last batch and still be writing
    // it, which writing_ shows.
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

bool AppendLog::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool AppendLog::trimToNewestHalf(const std::string& path, size_t capBytes) {
    // Only the tail is read, so a file that grew huge elsewhere costs no more than the cap.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    const std::streamoff keep = std::streamoff(capBytes / 2);
    const std::streamoff start = size > keep ? size - keep : 0;
    // One byte before the kept half tells whether it starts on a line's first character.
    const std::streamoff readFrom = start > 0 ? start - 1 : 0;
    std::string tail(size_t(size - readFrom), '\0');
    in.seekg(readFrom);
    if (!in.read(tail.data(), std::streamsize(tail.size()))) return false;
    size_t from = 0;
    if (start > 0) {
        const size_t newline = tail.find('\n');
        // With size 10 and cap 8, start is 6 and reading begins at byte 5. If that byte is a
        // newline, all 4 kept bytes survive; otherwise the cut line is skipped up to its newline.
        // A tail without a newline leaves nothing.
        from = newline == std::string::npos ? tail.size() : newline + 1;
    }
    return files::writeAtomic(path, tail.substr(from));
}

// Call it without holding mutex_, which it locks itself.
void AppendLog::markFailed(const std::string& why) {
    log::warning(kTag, why + "; its lines are dropped");
    std::lock_guard lock(mutex_);
    failed_ = true;
    queue_.clear();
}

void AppendLog::openFile() {
    // The writer thread alone touches the file. A line cut short by a crash would stay invalid
    // forever, so it goes before anything is added after it.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return markFailed(path_ + " is not a regular file");
        if (size_t(st.st_size) > capBytes_) {
            log::info(kTag, path_ + " is past its cap; keeping its newest half");
            trimToNewestHalf(path_, capBytes_);
        }
        // Checked after the trim, which keeps the end of the file and so any partial last line.
        if (!endsWithNewline(path_)) {
            log::warning(kTag, path_ + ": dropped a last line cut short");
            dropLastPartialLine(path_);
        }
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0) return markFailed("cannot write " + path_ + " (" + std::strerror(errno) + ")");
    if (::fstat(fd_, &st) == 0) size_ = size_t(st.st_size);
}

void AppendLog::writeBatch(std::deque<std::string>& batch) {
    std::string text;
    for (auto& line : batch) {
        text += line;
        text += '\n';
    }
    if (!writeAll(fd_, text.data(), text.size()))
        return markFailed("write to " + path_ + " failed (" + std::strerror(errno) + ")");
    size_ += text.size();
    if (size_ > capBytes_) {
        ::close(fd_);
        fd_ = -1;
        trimToNewestHalf(path_, capBytes_);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        struct stat st {};
        size_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 ? size_t(st.st_size) : 0;
        if (fd_ < 0) markFailed("cannot reopen " + path_);
    }
}

void AppendLog::run() {
    bool opened = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty() && stopping_) break;
        std::deque<std::string> batch;
        batch.swap(queue_);
        writing_ = true;
        lock.unlock();
        // The file is opened with the first batch, so a log that receives no lines never creates
        // it.
        if (!opened) {
            openFile();
            opened = true;
        }
        if (fd_ >= 0) writeBatch(batch);
        lock.lock();
        writing_ = false;
        if (failed_) queue_.clear();
        if (queue_.empty()) idle_.notify_all();
    }
    writing_ = false;
    idle_.notify_all();
}

} // namespace engine
