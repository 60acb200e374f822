#include "engine/storage/files.h"

#include "engine/core/log.h"
#include "engine/storage/saving.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine::files {
namespace {

constexpr std::string_view kTag = "FILES";

std::string& dataDirStorage() { static std::string dir; return dir; }

struct PendingFault {
    WriteFault fault = WriteFault::None;
    size_t bytes = 0;
};
std::mutex& faultMutex() { static std::mutex m; return m; }
PendingFault& pendingFault() { static PendingFault f; return f; }
std::vector<std::string>*& callRecorder() { static std::vector<std::string>* calls = nullptr; return calls; }
std::function<void(const char*)>& stepHook() { static std::function<void(const char*)> hook; return hook; }

// One-shot: the fault applies to the next write only.
PendingFault takeFault() {
    std::lock_guard lock(faultMutex());
    PendingFault f = pendingFault();
    pendingFault() = {};
    return f;
}

// 0 stands for a fault injected by a test.
constexpr int kInjected = 0;
std::string errnoText(int err) { return err == kInjected ? "injected fault" : std::generic_category().message(err); }

} // namespace

void setDataDir(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    std::error_code ec;
    if (!d.empty()) std::filesystem::create_directories(d, ec);
    if (ec) log::warning(kTag, "cannot create data folder " + d + ": " + ec.message());
    dataDirStorage() = d;
    saving::reset();   // a new folder: whether it can be written is found out afresh
}

const std::string& dataDir() { return dataDirStorage(); }

bool writeAtomic(const std::string& path, const std::string& content) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty()) {
        log::warning(kTag, "cannot write '" + path + "': not a file name");
        return false;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // Same folder as the target, so the rename never crosses file systems; the pid keeps two
    // running copies of the game apart.
    const std::string tmp = (dir / ("." + name + ".tmp." + std::to_string(::getpid()))).string();
    const PendingFault fault = takeFault();
    // Every system call goes through here, named, so a test can see that they all happen and in
    // which order.
    auto sys = [calls = callRecorder(), &hook = stepHook()](const char* name, auto call) {
        if (calls) calls->emplace_back(name);
        auto result = call();
        if (hook) hook(name);
        return result;
    };

    int fd = -1;
    auto fail = [&](const char* stage, int err) {
        if (fd >= 0) sys("close", [&] { return ::close(fd); });
        sys("unlink", [&] { return ::unlink(tmp.c_str()); });
        const std::string why = "cannot write " + path + ": " + stage + " failed (" + errnoText(err) + ")";
        log::warning(kTag, why + "; the previous content is kept");
        saving::report(why);
        return false;
    };

    if (fault.fault == WriteFault::Open) return fail("open of the temporary file", kInjected);
    fd = sys("open", [&] { return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
    if (fd < 0) return fail("open of the temporary file", errno);

    const bool shortWrite = fault.fault == WriteFault::ShortWrite;
    const size_t limit = shortWrite ? std::min(fault.bytes, content.size()) : content.size();
    size_t done = 0;
    while (done < limit) {
        ssize_t n = sys("write", [&] { return ::write(fd, content.data() + done, limit - done); });
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", errno);
        }
        done += static_cast<size_t>(n);
    }
    // The simulated crash: the temporary file holds only part of the content.
    if (shortWrite) {
        const std::string stage = "write (stopped after " + std::to_string(done) + " bytes)";
        return fail(stage.c_str(), kInjected);
    }

    if (fault.fault == WriteFault::Fsync) return fail("fsync", kInjected);
    if (sys("fsync file", [&] { return ::fsync(fd); }) != 0) return fail("fsync", errno);
    int closed = sys("close", [&] { return ::close(fd); });
    fd = -1;
    if (closed != 0) return fail("close", errno);

    if (fault.fault == WriteFault::Rename) return fail("rename", kInjected);
    if (sys("rename", [&] { return std::rename(tmp.c_str(), path.c_str()); }) != 0) return fail("rename", errno);

    // Without this the rename itself may not survive a power cut. The new content is already
    // in place, so a failure here is reported but the write counts as done.
    int dirFd = sys("open folder", [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirFd < 0 || sys("fsync folder", [&] { return ::fsync(dirFd); }) != 0)
        log::warning(kTag, "wrote " + path + " but cannot sync its folder: " + errnoText(errno));
    if (dirFd >= 0) sys("close folder", [&] { return ::close(dirFd); });
    return true;
}

std::optional<std::string> keepDamaged(const std::string& path, std::string& err) {
    for (int n = 1;; ++n) {
        std::string dest = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        // Never onto an existing name, even if one appears between a check and the move.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) return dest;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace move: check, then move.
            std::error_code ec;
            if (std::filesystem::exists(dest, ec)) continue;
            if (std::rename(path.c_str(), dest.c_str()) == 0) return dest;
        }
        err = errnoText(errno);
        return std::nullopt;
    }
}

std::optional<std::string> read(const std::string& path) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer that never comes; anything but
    // a regular file is refused below anyway.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        // A missing file is the normal first run, not a fault.
        if (err == ENOENT) log::info(kTag, "no file " + path);
        else log::warning(kTag, "cannot read " + path + ": " + errnoText(err));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        log::warning(kTag, "cannot read " + path + ": not a regular file");
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            log::warning(kTag, "cannot read " + path + ": " + errnoText(err));
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

int removeStaleTemporaries(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".<target>.tmp.<pid>", as writeAtomic names them.
        const size_t mark = name.rfind(".tmp.");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0) continue;
        const std::string pid = name.substr(mark + 5);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code removeEc;
        if (!it->is_regular_file(removeEc) || !fs::remove(it->path(), removeEc)) continue;
        log::info(kTag, "removed " + it->path().string() + ", left by an interrupted write");
        ++removed;
    }
    return removed;
}

FolderLock::~FolderLock() { release(); }

bool FolderLock::acquire(const std::string& dir) {
    release();
    const std::string path = dir + "/" + kLockFileName;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        // A folder we cannot even make a file in cannot be saved into either; the store and
        // the record writes report that on their own.
        log::warning(kTag, "cannot create " + path + ": " + errnoText(errno));
        return true;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) return false;
    log::warning(kTag, "cannot lock " + path + ": " + errnoText(err));
    return true;
}

void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void injectWriteFault(WriteFault fault, size_t bytes) {
    std::lock_guard lock(faultMutex());
    pendingFault() = {fault, bytes};
}

void recordWriteCalls(std::vector<std::string>* calls) { callRecorder() = calls; }

void setWriteStepHook(std::function<void(const char* call)> hook) { stepHook() = std::move(hook); }

} // namespace engine::files
