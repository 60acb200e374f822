#pragma once
// The persistent data folder and whole-file reads and writes.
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

// The whole content, or nullopt (logged) when the file cannot be read.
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

} // namespace files

} // namespace engine
