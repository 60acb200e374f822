#pragma once
// A fresh data folder, preference store and log capture per test; the resources stay the
// committed ones unless a test points them elsewhere.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"
#include "tests/support/sandbox_test.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace game::testing {

class ProgressTest : public test_support::SandboxTest {
protected:
    ProgressTest() : SandboxTest("progress") {}

    void TearDown() override {
        engine::files::injectWriteFault(engine::files::WriteFault::None);
        SandboxTest::TearDown();
    }

    std::string dataFile(const std::string& name) const { return dir_ + "/data/" + name; }
    std::string tempPath(const std::string& name) const { return dir_ + "/" + name; }

    static std::string readFile(const std::string& path) { return test_support::readBytes(path); }
    static void writeFile(const std::string& path, const std::string& text) {
        test_support::writeBytes(path, text);
    }
    static std::string resource(const char* name) {
        std::optional<std::string> text = engine::resources::text(name);
        return text ? *text : std::string();
    }

    engine::log::Capture log_;
};

// The fixture of one record file class (ScoresXml, UpgradesXml) and its state type.
template <class Records, class State>
class RecordFileTest : public ProgressTest {
protected:
    explicit RecordFileTest(const char* fileName) : fileName_(fileName) {}

    std::string path() const { return dataFile(fileName_); }
    // A scene load: a fresh instance reads the file.
    Records load() {
        Records records;
        records.LoadOrCreate();
        return records;
    }
    void install(const State& state) { writeFile(path(), Records::Serialize(state)); }

private:
    const char* fileName_;
};

} // namespace game::testing
