#pragma once
// Plain log lines: "TAG: message", to stderr and (once a data folder is known) to a log file.
// Tiers: info and warning are logged and play goes on; an error abandons the current load;
// a fatal error is logged and the program quits with a message.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

namespace log {
void info(std::string_view tag, std::string_view message);
void warning(std::string_view tag, std::string_view message);
void error(std::string_view tag, std::string_view message);
void write(LogLevel level, std::string_view tag, std::string_view message);

// Opens (appends to) a log file; lines from then on go to stderr and the file.
void openFile(const std::string& path);
void closeFile();
// Silences stderr (tests keep their output readable); the capture below still sees lines.
void setQuiet(bool quiet);

// Counts of lines written at warning level or worse since start (the soak run reports them).
int warningCount();
int errorCount();

// Captures every line while alive; tests use it to assert that a bad input was reported.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }
private:
    friend void write(LogLevel, std::string_view, std::string_view);
    std::vector<std::string> lines_;
    Capture* previous_;
};
} // namespace log

} // namespace engine
