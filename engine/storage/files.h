#pragma once
// The persistent data folder and whole-file reads and writes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace files {

// The application's persistent data folder (no trailing slash). Set once at start-up from
// --data-dir or SDL's per-user folder; created when missing.
void setDataDir(const std::string& dir);
const std::string& dataDir();

// Writes the whole file atomically: temporary file in the same folder, write, fsync, rename
// over the target, fsync of the folder. On any failure the previous content stays, the
// temporary file is removed, false is returned and a line is logged.
bool writeAtomic(const std::string& path, const std::string& content);

// Moves a damaged file out of the way, to path + ".damaged", or ".damaged.2", ".damaged.3"
// and so on when earlier copies are there: an earlier damaged copy is never overwritten, so
// whatever the player had can still be recovered by hand. Returns the new name, or nullopt
// with `err` set when the file cannot be moved.
std::optional<std::string> keepDamaged(const std::string& path, std::string& err);

// Removes the temporary files that writes interrupted by a crash left in `dir`
// (".Scores.xml.tmp.<pid>"). Call it at start-up while holding the folder's lock, when no
// write of this game can be under way. Returns how many were removed.
int removeStaleTemporaries(const std::string& dir);

// One game per data folder: an advisory lock on a file in it, held while the object lives
// (and dropped by the system if the process dies). Two copies of the game writing the same
// store and record files would lose each other's progress.
class FolderLock {
public:
    static constexpr const char* kLockFileName = "oncoming.lock";
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False when another process holds the folder. A folder where no lock file can be made
    // counts as held by us (logged): nothing could be saved there anyway.
    bool acquire(const std::string& dir);
    void release();

private:
    int fd_ = -1;
};

// The whole content, or nullopt (logged) when the file cannot be read. Anything but a
// regular file (a folder, a FIFO, a socket, a device) is refused without waiting on it.
std::optional<std::string> read(const std::string& path);
bool exists(const std::string& path);

// Test hook: makes the next atomic write fail at a given stage, to prove the old content
// survives. Stages: none, open of the temporary file, after writing `bytes` bytes, fsync,
// rename.
enum class WriteFault { None, Open, ShortWrite, Fsync, Rename };
void injectWriteFault(WriteFault fault, size_t bytes = 0);

// Test hook: while `calls` is set, every atomic write appends the system calls it makes, by
// name ("open", "write", "fsync file", "close", "rename", "open folder", "fsync folder",
// "close folder"; on a failure "close" and "unlink" of the temporary file), to prove the data
// reaches the disk in the right order. Null stops the recording.
void recordWriteCalls(std::vector<std::string>* calls);

// Test hook: called after each of those system calls returns, by the same name, so a test
// can stop the process between any two of them. Empty to remove.
void setWriteStepHook(std::function<void(const char* call)> hook);

} // namespace files

} // namespace engine
