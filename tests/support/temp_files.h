#pragma once
// Scratch folders, whole-file reads and writes, and the generator runs of the tests that check
// committed output is current.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// A fresh folder "/tmp/oncoming-<name>-XXXXXX"; empty when none could be made.
inline std::string makeTempDir(const std::string& name) {
    std::string pattern = "/tmp/oncoming-" + name + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The file's bytes; empty when it cannot be read.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's content with `bytes`.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs the generator tools/<tool> with its output sent to `outDir`.
inline ::testing::AssertionResult runGenerator(const std::string& tool, const std::string& outDir) {
    const std::string command = "python3 " + std::string(ONCOMING_ASSETS_DIR) + "/../tools/" + tool + " --out " + outDir;
    if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command;
}

} // namespace test_support
