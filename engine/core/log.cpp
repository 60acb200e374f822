/*
 * Builds one line of text per message and offers it to three outputs: the current capture, stderr
 * unless quiet, and the log file while it is open. The warning and error counts rise whichever
 * outputs are active. info(), warning() and error() all go through write().
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine::log {
namespace {
std::ofstream& file() { static std::ofstream f; return f; }
bool& quiet() { static bool q = false; return q; }
Capture*& capture() { static Capture* c = nullptr; return c; }
int warnings = 0;
int errors = 0;
const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Warning: return "warning ";
    case LogLevel::Error: return "error ";
    default: return "";
    }
}
} // namespace

void write(LogLevel level, std::string_view tag, std::string_view message) {
    if (level == LogLevel::Warning) ++warnings;
    if (level == LogLevel::Error) ++errors;
    std::string line;
    line.reserve(tag.size() + message.size() + 12);
    line += levelName(level);
    line += tag;
    line += ": ";
    line += message;
    if (capture()) capture()->lines_.push_back(line);
    if (!quiet()) { std::fputs(line.c_str(), stderr); std::fputc('\n', stderr); }
    // Flushed after each line, so that what was logged is not left in the stream's buffer if the
    // program then crashes.
    if (file().is_open()) { file() << line << '\n'; file().flush(); }
}

void info(std::string_view tag, std::string_view message) { write(LogLevel::Info, tag, message); }
void warning(std::string_view tag, std::string_view message) { write(LogLevel::Warning, tag, message); }
void error(std::string_view tag, std::string_view message) { write(LogLevel::Error, tag, message); }

void openFile(const std::string& path) {
    file().close();
    file().open(path, std::ios::app);
}
void closeFile() { file().close(); }
void setQuiet(bool q) { quiet() = q; }
// Errors are included: two warnings and one error give 3.
int warningCount() { return warnings + errors; }
int errorCount() { return errors; }

// Captures nest: each remembers the one it displaces and its destructor puts that one back, so
// only the innermost receives lines, and they must be destroyed in reverse order of creation.
Capture::Capture() : previous_(capture()) { capture() = this; }
Capture::~Capture() { capture() = previous_; }
bool Capture::contains(std::string_view text) const {
    for (const auto& l : lines_) if (l.find(text) != std::string::npos) return true;
    return false;
}
} // namespace engine::log
