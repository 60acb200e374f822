#pragma once
// A fresh data folder, preference store and log capture per test; the resources stay the
// committed ones unless a test points them elsewhere.
#include "engine/core/log.h"
#include "engine/core/resources_text.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace game::testing {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/oncoming-progress-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        savedRoot_ = engine::resources::root();
        engine::log::setQuiet(true);
        engine::files::setDataDir(dir_ + "/data");
        ASSERT_TRUE(engine::Prefs::open(dir_ + "/prefs.db"));
        engine::Prefs::deleteAll();
    }
    void TearDown() override {
        engine::files::injectWriteFault(engine::files::WriteFault::None);
        engine::Prefs::close();
        engine::resources::setRoot(savedRoot_);
        engine::log::setQuiet(false);
        std::filesystem::remove_all(dir_);
    }

    std::string dataFile(const std::string& name) const { return dir_ + "/data/" + name; }
    std::string tempPath(const std::string& name) const { return dir_ + "/" + name; }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string resource(const char* name) {
        std::optional<std::string> text = engine::resources::text(name);
        return text ? *text : std::string();
    }

    std::string dir_;
    std::string savedRoot_;
    engine::log::Capture log_;
};

} // namespace game::testing
