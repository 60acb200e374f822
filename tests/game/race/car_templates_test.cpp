// The race car templates are generated; the committed files must be what the generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string repoRoot() {
    std::string assets = ONCOMING_ASSETS_DIR;
    return assets.substr(0, assets.rfind("/assets"));
}

TEST(CarTemplates, CommittedFilesMatchTheGenerator) {
    const std::string cmd = "python3 " + repoRoot() + "/tools/gen_cars.py --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_cars.py and commit assets/Cars";
}

} // namespace
