#pragma once
// A test with its own place on disk: a fresh temporary folder holding the data folder
// ("<dir>/data") and an empty preference store, the log kept quiet, and the resource root put
// back afterwards for the tests that point it elsewhere.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

class SandboxTest : public ::testing::Test {
protected:
    // `name` goes into the folder's name, to tell whose folder a leftover is.
    explicit SandboxTest(const char* name) : name_(name) {}

    // A fixture that extends this returns at once when it failed (HasFatalFailure()).
    void SetUp() override {
        dir_ = makeTempDir(name_);
        ASSERT_FALSE(dir_.empty());
        savedRoot_ = engine::resources::root();
        engine::log::setQuiet(true);
        engine::files::setDataDir(dir_ + "/data");
        ASSERT_TRUE(engine::Prefs::open(dir_ + "/prefs.db"));
        engine::Prefs::deleteAll();
    }
    void TearDown() override {
        engine::Prefs::close();
        engine::resources::setRoot(savedRoot_);
        engine::log::setQuiet(false);
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    std::string savedRoot_;

private:
    const char* name_;
};

} // namespace test_support
