/*
 * Covers the device-facing settings: vibration and memory counters, system information, quality
 * levels, screen geometry and network reachability. All of them are static state, so the tests
 * call setters, read the values back and use Engine::Reset to show that overrides and counters are
 * dropped. A common pattern is that unusable input is clamped or ignored, with the previous value
 * kept, and several tests count the log lines this leaves.
 */
#include <gmock/gmock.h>

#include "engine/device/Device.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class DeviceTest : public EngineTest {};
}  // namespace

TEST_F(DeviceTest, VibrationAndCollectionsAreCountedUntilReset) {
    Handheld::Vibrate();
    Handheld::Vibrate();
    Memory::Collect();
    EXPECT_EQ(Handheld::vibrateCount(), 2);
    EXPECT_EQ(Memory::collectCount(), 1);
    Engine::Reset();
    EXPECT_EQ(Handheld::vibrateCount(), 0);
    EXPECT_EQ(Memory::collectCount(), 0);
}

TEST_F(DeviceTest, MemInfoParsing) {
    struct Case {
        const char* text;
        int mb;
    };
    // The value is in kB and is divided by 1024, rounding down: 16318240 / 1024 is 15935.8 and
    // gives 15935. The MemTotal line may stand anywhere in the text. A missing line, a value that
    // is not a number, or a unit other than kB gives -1.
    for (Case c : {Case{"MemTotal:       16318240 kB\nMemFree: 1 kB\n", 15935},
                   Case{"MemFree: 100 kB\nMemTotal: 2097152 kB\n", 2048}, Case{"MemFree: 100 kB\n", -1},
                   Case{"MemTotal: lots kB\n", -1}, Case{"MemTotal: 1024 MB\n", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SystemInfo::ParseMemInfo(c.text), c.mb);
    }
}

TEST_F(DeviceTest, SystemValuesComeFromTheMachineUnlessOverridden) {
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_GT(SystemInfo::graphicsMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // A second call has to return the same id, and so does the call after Reset further down, so
    // the id is not made afresh each time.
    EXPECT_EQ(id, SystemInfo::deviceUniqueIdentifier());

    // Each setter hides the machine's own value until Reset.
    SystemInfo::SetSystemMemorySize(1536);
    SystemInfo::SetGraphicsMemorySize(512);
    SystemInfo::SetDeviceUniqueIdentifier("test-device");
    SystemInfo::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1536);
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 512);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "test-device");
    EXPECT_EQ(SystemInfo::platform(), RuntimePlatform::Android);
    Engine::Reset();
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(SystemInfo::platform(), RuntimePlatform::LinuxPlayer);
    // Searches for the real id, not the "test-device" override.
    EXPECT_FALSE(log.Contains(id)) << "the device id stays out of the log";
}

TEST_F(DeviceTest, QualityLevelsClampAndRecordEveryChange) {
    EXPECT_THAT(QualitySettings::names(), ElementsAre("Low", "Normal", "High", "Ultra"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(1, false);
    // Levels run from 0 to 3, so 7 becomes 3 and -2 becomes 0. Both calls are still recorded, with
    // the clamped level, and each logs a message.
    QualitySettings::SetQualityLevel(7);
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    ASSERT_EQ(QualitySettings::changes().size(), 3u);
    EXPECT_EQ(QualitySettings::changes()[0].level, 1);
    EXPECT_FALSE(QualitySettings::changes()[0].applyExpensiveChanges);
    EXPECT_EQ(QualitySettings::changes()[1].level, 3);
    EXPECT_EQ(log.Count("is out of 0..3"), 2);

    QualitySettings::SetQualityLevel(3);
    // Shrinking the list to two names pulls the current level from 3 down to 1, the last valid
    // index.
    QualitySettings::SetNames({"Fast", "Fancy"});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // An empty list is ignored, since no level could be valid with it; the two names stay.
    QualitySettings::SetNames({});
    EXPECT_EQ(QualitySettings::names().size(), 2u);

    // The vertical sync count is shared with Application, so a write here is visible there.
    QualitySettings::setVSyncCount(0);
    EXPECT_EQ(Application::vSyncCount(), 0);
    // An unsupported sample count of 3 falls to 2.
    QualitySettings::setAntiAliasing(3);
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    QualitySettings::setResolutionScalingFixedDPIFactor(0.7f);
    // A negative factor is ignored, and the 0.7 set just before remains.
    QualitySettings::setResolutionScalingFixedDPIFactor(-1);
    EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor(), 0.7f);
}

TEST_F(DeviceTest, ScreenSizeAndSafeArea) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1920, 1080)) << "follows the screen until one is set";
    // The left edge stays at 100 and the width is cut to what is left of the screen: 1920 - 100 =
    // 1820.
    Screen::SetSafeArea({100, 0, 2000, 1080});
    EXPECT_EQ(Screen::safeArea(), Rect(100, 0, 1820, 1080)) << "kept inside the screen";
    // A size with a zero side and a negative density are both refused with a warning each, so the
    // width stays 1920 and the density keeps its default of 420.
    Screen::SetSize(0, 100);
    Screen::SetDpi(-3);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_FLOAT_EQ(Screen::dpi(), 420.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    Screen::setOrientation(ScreenOrientation::AutoRotation);
    Screen::setSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
}

TEST_F(DeviceTest, ReachabilityCanBeSetForTests) {
    Network::SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
    Network::SetReachability(NetworkReachability::ViaCarrier);
    EXPECT_STREQ(ToString(Network::internetReachability()), "ViaCarrier");
    Engine::Reset();
    // The machine's real connection is not known here, so the test can merely require that the
    // override is gone.
    EXPECT_NE(Network::internetReachability(), NetworkReachability::ViaCarrier);
}
