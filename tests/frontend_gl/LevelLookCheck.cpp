// The first level as the window shows it through the game camera rig: the player's character, an ally and
// a few monsters on the built map. The floor, a wall and the fighters must be drawn where the camera puts
// them, each in the colour of what it is (RENDER_CHECK_KEEP=<folder> keeps the picture as level.png).
#include <gtest/gtest.h>

#include "engine/frontend/Frontend.h"
#include "engine/render/Render.h"
#include "engine/storage/Resources.h"
#include "gameplay/level/MapController.h"
#include "scenes/MapBuilder.h"
#include "scenes/prefabs/CameraRigPrefab.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "scenes/prefabs/PlayerPrefab.h"
#include "tests/support/EngineTest.h"

namespace {
class LevelLookCheck : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        ASSERT_TRUE(Frontend::Open(why, "level", 540, 960, true)) << why;
    }
    void TearDown() override {
        Frontend::Close();
        EngineTest::TearDown();
    }
    static Color32 At(const RasterImage& img, const Vector3& screen) {
        return img.Get(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
    }
    // A model template standing at a point, with nothing that moves it.
    static GameObject* Stand(const std::string& path, const Vector3& at) {
        GameObject* g = Object::Instantiate(Resources::LoadTemplate(path));
        g->transform()->SetPosition(at);
        return g;
    }
};

TEST_F(LevelLookCheck, TheFirstLevelShowsItsFloorWallsAndFightersThroughTheGameCamera) {
    auto data = maps::LoadMapData("3_Level_1");
    ASSERT_TRUE(data);
    MapController* map = MapBuilder::Build(*data);
    prefabs::RegisterPlayer();
    prefabs::RegisterHumanBots();
    prefabs::RegisterMonsters();

    const Vector3 start = data->playerStart.pos;
    Stand("Skins/Soldier", start);
    const Vector3 ally = start + Vector3(-2.5f, 0, 1.5f);
    Stand("Prefabs/HumanBotModel_1", ally);
    // Monsters a few steps ahead of the player, where the fight begins.
    const Vector3 monsters[] = {start + Vector3(2.5f, 0, 5), start + Vector3(-1.5f, 0, 7.5f)};
    for (const Vector3& at : monsters) {
        GameObject* m = Stand(prefabs::MonsterPath(eMonsterType::Runeclaw), at);
        // Their brains need a level around them; the picture needs only their bodies.
        if (auto* brain = m->GetComponent<MonsterController>()) brain->SetEnabled(false);
    }
    GameObject* follow = GameObject::Create("Follow");
    follow->transform()->SetPosition(start + Vector3(0, 1.7f, 0));
    prefabs::CreateCameraRig(follow->transform());
    Frames(2);

    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    auto frame = Frontend::LastFrame();
    ASSERT_TRUE(frame);
    if (const char* keep = std::getenv("RENDER_CHECK_KEEP")) PngFile::Write(std::string(keep) + "/level.png", *frame);

    auto pixel = [&](const Vector3& world, const char* what) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < frame->width && s.y < frame->height) << what << " is off screen";
        return At(*frame, s);
    };
    Color32 player = pixel(start + Vector3(0, 1, 0), "the player");
    EXPECT_GT(player.b, player.r + 40) << "the player is not drawn in a cool colour";
    Color32 friendBot = pixel(ally + Vector3(0, 1, 0), "the ally");
    EXPECT_GT(friendBot.b + friendBot.g, 2 * friendBot.r + 40) << "the ally is not drawn in a cool colour";
    for (const Vector3& at : monsters) {
        Color32 m = pixel(at + Vector3(0, 1.2f, 0), "a monster");
        EXPECT_GT(m.r, m.b + 40) << "a monster is not drawn in a warm colour";
    }
    // The floor beside the player and the near face of the wall behind the monsters.
    Color32 floor = pixel(start + Vector3(1.5f, 0, -1.5f), "the floor");
    Vector3 wallAt;
    bool wallFound = false;
    for (const MapBox& b : data->geometry)
        if (b.tag == "Wall" && !wallFound) {
            const Vector3 face = b.center - Vector3(0, 0, b.size.z / 2 + 0.01f);
            const Vector3 s = cam->WorldToViewportPoint(face);
            if (s.z > 0 && s.x > 0.1f && s.x < 0.9f && s.y > 0.1f && s.y < 0.9f) wallAt = face, wallFound = true;
        }
    ASSERT_TRUE(wallFound) << "no wall in view";
    Color32 wall = pixel(wallAt, "a wall");
    const int apart = std::abs(floor.r - wall.r) + std::abs(floor.g - wall.g) + std::abs(floor.b - wall.b);
    EXPECT_GT(apart, 40) << "the floor reads like the walls";
    EXPECT_TRUE(map);
}
}  // namespace
