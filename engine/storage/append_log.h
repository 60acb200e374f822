#pragma once
// A text file that grows one line at a time, written by a thread of its own so that the caller
// never waits for the disk. For records that may be lost in a crash (analytics events), not for
// the player's progress, which goes through the atomic writes and the preference store.
//
// The file is kept under a size cap: once it passes the cap, its older half is dropped (whole
// lines). A last line cut short by a crash is removed when the log opens. A file that cannot be
// written costs one log line; its lines are dropped from then on and the game goes on.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class AppendLog {
public:
    AppendLog(std::string path, size_t capBytes);
    ~AppendLog();  // writes what is queued, then stops the writer
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;

    // Queues one line (a newline is added; the line must hold none).
    void append(std::string line);
    // Waits until every queued line is on disk or dropped (tests, clean exit).
    void flush();

    const std::string& path() const { return path_; }
    // True once a write failed; lines are dropped from then on.
    bool failed() const;

    // Reads the file back to at most capBytes / 2 bytes of its newest whole lines.
    static bool trimToNewestHalf(const std::string& path, size_t capBytes);

private:
    void run();
    void writeBatch(std::deque<std::string>& batch);
    void openFile();
    void markFailed(const std::string& why);

    std::string path_;
    size_t capBytes_;
    size_t size_ = 0;
    int fd_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread writer_;
};

} // namespace engine
