// Two headless runs of the built program leave a save file whose record counts two sessions.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "framework/FileData.h"
#include "tests/game/GameTest.h"

namespace {

// The program beside this test in the build tree (<build>/tests/test_game, <build>/app/shooter).
std::filesystem::path ShooterPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path() / "app" / "shooter";
}

int RunShooter(const std::filesystem::path& exe, const std::string& dataDir) {
    std::string cmd = "'" + exe.string() + "' --headless --frames 30 --data-dir '" + dataDir + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ShooterRun : public GameTest {};

TEST_F(ShooterRun, TwoRunsCountTwoSessions) {
    auto exe = ShooterPath();
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no program at " << exe;
    const std::string data = dir + "/runs";

    ASSERT_EQ(RunShooter(exe, data), 0);
    auto first = FileData::Load<GameData>("GameData");  // nothing here: the runs use their own folder
    EXPECT_FALSE(first);
    Paths::SetPersistentDataPath(data);
    first = FileData::Load<GameData>("GameData");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->user->session(), 1);
    EXPECT_EQ(first->user->totalTimePlay(), 1);

    ASSERT_EQ(RunShooter(exe, data), 0);
    auto second = FileData::Load<GameData>("GameData");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->user->session(), 2);
    ASSERT_FALSE(second->skins.empty());
    EXPECT_EQ(OrEmpty(second->skins.front()->id), "Soldier");
}

}  // namespace
