/*
 * Checks how a scene becomes PNG files: single shots, saves under a dated or given name, and
 * batches that shoot a list of objects one after another. The fixture redirects the desktop folder
 * into the test's own data folder, and Files lists its contents for comparison. A shot measures
 * the camera's pixel size times UpScale. Batches run over several frames, so their tests advance
 * frames before looking for files. The last tests cover the plain raster and the replaceable
 * drawer that takes its place when one is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/storage/DateTime.h"
#include "engine/ui/UI.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraRender.h"
#include "framework/CameraTakeScreenShot.h"
#include "framework/SceneRaster.h"
#include "tests/framework/DataFolder.h"

namespace {
namespace fs = std::filesystem;

class ScreenshotTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        desktop = dir + "/Desktop";
        framework::screenshot::SetDesktopFolder(desktop);
    }
    // The folder may not exist before the first shot, and iterating a missing directory throws,
    // hence the check. Directory order is unspecified, so the names are sorted to make comparisons
    // stable.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (fs::exists(desktop))
            for (auto& e : fs::directory_iterator(desktop)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string desktop;
};
}  // namespace

TEST_F(ScreenshotTest, AShotIsTheCameraSizeTimesUpScale) {
    auto* tool = GameObject::Create("Tool")->AddComponent<CameraTakeScreenShot>();
    auto shot = tool->RenderShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 4320);
    EXPECT_EQ(shot->height, 7680);
    // A scale of 0 makes both sides 0, which yields no image and an error instead of an empty
    // picture.
    tool->UpScale = 0;
    EXPECT_FALSE(tool->RenderShot());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot render a shot of 0 x 0"));
}

TEST_F(ScreenshotTest, SavedShotsArePngFilesOfThatSize) {
    auto* tool = GameObject::Create("Tool")->AddComponent<CameraTakeScreenShot>();
    tool->cameraPixelWidth = 54;
    tool->cameraPixelHeight = 96;
    tool->UpScale = 2;
    // Fixes the clock so the dated file name is predictable: month, day, hour, minute and second
    // are padded to two digits, as in 11.01.15.04.05.
    DateTime::SetNowOverride(*DateTime::FromParts(2026, 11, 1, 15, 4, 5));
    std::string path = tool->SaveScreenshot();
    std::string kept = tool->SaveScreenshotToPersistentData("promo.png");
    // The override is global, so it is lifted before the checks, and a failed assertion cannot
    // leave it in place for other tests.
    DateTime::SetNowOverride(std::nullopt);
    EXPECT_EQ(path, desktop + "/SS-2026.11.01.15.04.05.png");
    EXPECT_EQ(kept, dir + "/promo.png");
    auto read = PngFile::Read(path);
    ASSERT_TRUE(read);
    // Read back from the file itself: 54 * 2 = 108 wide and 96 * 2 = 192 high.
    EXPECT_EQ(read->width, 108);
    EXPECT_EQ(read->height, 192);
}

TEST_F(ScreenshotTest, TakeAllShootsEachObjectAloneUnderItsName) {
    auto* tool = GameObject::Create("Tool")->AddComponent<CameraTakeScreenShot>();
    tool->cameraPixelWidth = 32;
    tool->cameraPixelHeight = 32;
    tool->UpScale = 1;
    std::vector<GameObject*> objects;
    // The last name contains path parts. Its file must be Hat___x.png in the same folder, while
    // the object keeps its real name.
    for (const char* name : {"Sword", "Gun", "Hat/../x"}) {
        objects.push_back(GameObject::Create(name));
        tool->gameObjects.emplace_back(objects.back());
    }
    // Which objects were active when each file appeared.
    std::vector<std::string> activeAtShot;
    // Runs at the end of each frame and notes the active objects when there are more files than
    // notes. This ties each shot to what was visible at that moment.
    Engine::AddHook(FramePhase::EndOfFrame, "screenshot-test-probe", [&] {
        if (Files().size() > activeAtShot.size()) {
            std::string active;
            for (auto* o : objects)
                if (Alive(o) && o->activeSelf()) active += o->name + ";";
            activeAtShot.push_back(active);
        }
    });
    tool->SaveAllScreenshot();
    Frames(8);
    // The probe captures locals by reference, so an empty hook takes over its name before those
    // locals go out of scope.
    Engine::AddHook(FramePhase::EndOfFrame, "screenshot-test-probe", [] {});
    EXPECT_EQ(Files(), (std::vector<std::string>{"Gun.png", "Hat___x.png", "Sword.png"}));
    // The shots follow the order of the list, Sword first, whereas Files returns names
    // alphabetically. One name per entry shows that the other objects were switched off.
    EXPECT_EQ(activeAtShot, (std::vector<std::string>{"Sword;", "Gun;", "Hat/../x;"}));
}

TEST_F(ScreenshotTest, TakeAllWithNoObjectsWritesNothing) {
    auto* tool = GameObject::Create("Tool")->AddComponent<CameraTakeScreenShot>();
    tool->SaveAllScreenshot();
    Frames(3);
    EXPECT_TRUE(Files().empty());
}

TEST_F(ScreenshotTest, TheGameVariantWaitsBeforeEachShotAndLogsTheFolder) {
    auto* tool = GameObject::Create("Tool")->AddComponent<Dravik::Tool::CameraTakeScreenShot>();
    tool->cameraPixelWidth = 16;
    tool->cameraPixelHeight = 16;
    tool->UpScale = 1;
    tool->waitToTake = 0.5f;
    tool->gameObjects.emplace_back(GameObject::Create("A"));
    tool->gameObjects.emplace_back(GameObject::Create("B"));
    tool->SaveAllScreenshot();
    // At 60 frames a second 20 frames are about 0.33 s, short of the 0.5 s wait. The 60 that
    // follow bring the total to about 1.33 s, enough for two waits of 30 frames.
    Frames(20);
    EXPECT_TRUE(Files().empty()) << "waits half a second first";
    Frames(60);
    EXPECT_EQ(Files(), (std::vector<std::string>{"A.png", "B.png"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CaptureScreenshot save to " + desktop));

    tool->SaveScreenshot("", false);  // a screen capture lands at the end of the frame
    Frames(1);
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(ScreenshotTest, TheRasterShowsWidgetsAndSceneObjects) {
    GameObject* canvas = GameObject::CreateUI("Canvas");
    auto* root = static_cast<RectTransform*>(canvas->transform());
    // The canvas matches the 100 by 200 image rendered below, so one canvas unit is one pixel and
    // the centre lies at (50, 100).
    root->sizeDelta = {100, 200};
    GameObject* panel = GameObject::CreateUI("Panel", canvas->transform());
    static_cast<RectTransform*>(panel->transform())->sizeDelta = {50, 50};
    GameObject* red = GameObject::CreateUI("Red", canvas->transform());
    auto* redRect = static_cast<RectTransform*>(red->transform());
    redRect->sizeDelta = {20, 20};
    // Canvas y points up and image y points down: x = 50 - 30 = 20 and y = 100 - 60 = 40, the
    // pixel checked at the end.
    redRect->SetAnchoredPosition({-30, 60});
    red->AddComponent<Image>()->color = Color::red();
    GameObject::Create("Crate")->transform()->SetPosition({0, 0, 10});

    auto image = SceneRaster::Render({}, 100, 200);
    ASSERT_TRUE(image);
    SceneRaster::View view;
    Color32 bg = view.background;
    // The centred 50 by 50 panel spans x 25 to 75 and y 75 to 125, so this is its top left corner.
    EXPECT_NE(image->Get(25, 75), bg) << "the panel's edge";
    EXPECT_NE(image->Get(50, 100), bg) << "the crate straight ahead";
    EXPECT_EQ(image->Get(5, 5), bg);
    EXPECT_EQ(image->Get(20, 40), Color32(255, 0, 0, 255)) << "an image in its colour";
}

TEST(PngFiles, UnwritableAndUnreadablePathsAreReported) {
    LogCapture log;
    auto img = RasterImage::Make(2, 2, {255, 0, 0, 255});
    ASSERT_TRUE(img);
    EXPECT_FALSE(PngFile::Write("/nonexistent-folder/x.png", *img));
    EXPECT_FALSE(PngFile::Read("/nonexistent-folder/x.png"));
    // One error for the failed write and one for the failed read.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(RasterImage::Make(0, 5));
}

TEST_F(ScreenshotTest, ACameraIsShotThroughTheRunningDrawingCode) {
    auto* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    auto* tool = GameObject::Create("Tool")->AddComponent<CameraTakeScreenShot>();
    tool->cameraMain = camGo->transform();
    tool->cameraPixelWidth = 30;
    tool->cameraPixelHeight = 20;
    tool->UpScale = 2;
    // A stand-in for the window's drawing: one colour, the size asked for.
    std::vector<std::tuple<Camera*, int, int>> calls;
    // The drawer is global and captures the local list by reference, so it has to be removed
    // before the test ends.
    CameraRender::SetDrawer([&](Camera& c, int w, int h) {
        calls.emplace_back(&c, w, h);
        return RasterImage::Make(w, h, {10, 200, 30, 255});
    });
    auto shot = tool->RenderShot();
    // Removed before the assertions, which may leave the test early. The second shot below also
    // depends on no drawer being set.
    CameraRender::SetDrawer(nullptr);
    ASSERT_TRUE(shot);
    ASSERT_EQ(calls.size(), 1u);
    // The drawer is asked for the scaled size directly, 30 * 2 by 20 * 2, and receives the Camera
    // found on the transform given to the tool.
    EXPECT_EQ(calls[0], std::make_tuple(cam, 60, 40));
    // The last pixel of a 60 by 40 image, so a smaller picture would not pass.
    EXPECT_EQ(shot->Get(59, 39), Color32(10, 200, 30, 255));

    // Without a back end the plain picture is taken, in the camera's background colour.
    cam->backgroundColor = Color(1, 0, 0, 1);
    shot = tool->RenderShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Get(0, 0), Color32(255, 0, 0, 255));
}
