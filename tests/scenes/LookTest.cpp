// What the window shows of the game: every template and the built map draw a stock shape over the body or box
// they stand for, in an opaque colour of their side, without adding a collider or a tag; the camera rig
// keeps the followed point in the middle of the picture from behind and above.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Figure.h"
#include "engine/render/Render.h"
#include "engine/storage/Resources.h"
#include "game/data/Catalogues.h"
#include "game/data/GameAssets.h"
#include "gameplay/fighters/RagdollController.h"
#include "gameplay/level/MapController.h"
#include "scenes/MapBuilder.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "scenes/prefabs/CameraRigPrefab.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/Look.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "scenes/prefabs/PlayerPrefab.h"
#include "tests/scenes/MapTestSupport.h"
#include "tests/support/EngineTest.h"

namespace {
// The side a colour has to suggest. Cool and Warm compare the blue and red channels in
// ExpectOpaque, while Any leaves the hue free and checks the alpha alone.
enum class Tone { Cool, Warm, Any };

// Measures the length of the whole difference, so small errors on several axes add up against the
// one tolerance.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-3f) { return (a - b).magnitude() < eps; }

// Compares the mesh itself with the stock one, not its size or its name. A renderer without a
// MeshFilter counts as no match instead of being dereferenced.
bool IsPrimitive(const MeshRenderer* r, PrimitiveType type) {
    auto* filter = r->GetComponent<MeshFilter>();
    return filter && filter->sharedMesh == Mesh::Primitive(type);
}

// The look adds a drawn child and nothing a ray, a trigger or a tag search could find.
void ExpectLookOnly(const MeshRenderer* r) {
    const GameObject* g = r->gameObject();
    EXPECT_EQ(g->GetComponent<Collider>(), nullptr) << g->name << " collides";
    EXPECT_TRUE(g->CompareTag("Untagged")) << g->name << " is tagged " << g->tag;
    // The next line reads the parent's layer, so a missing parent has to end this helper here. The
    // assertion returns from the helper alone; the calling test carries on with its other checks.
    ASSERT_TRUE(g->transform()->parent());
    EXPECT_EQ(g->layer, g->transform()->parent()->gameObject()->layer) << g->name;
}

// The tone needs a clear lead, not just a larger channel: with red at 0.30, a blue of 0.45 passes
// as Cool and a blue of 0.35 does not. Green plays no part.
void ExpectOpaque(const Color& c, Tone tone, const std::string& what) {
    EXPECT_FLOAT_EQ(c.a, 1.0f) << what;
    if (tone == Tone::Cool) {
        EXPECT_GT(c.b, c.r + 0.1f) << what << " is not a cool colour";
    } else if (tone == Tone::Warm) {
        EXPECT_GT(c.r, c.b + 0.1f) << what << " is not a warm colour";
    }
}

// The solid body a fighter's look must cover: its first collider that is not a trigger.
const Collider* SolidBody(const GameObject* g) {
    // Components are tried in the order GetComponents returns them, so a trigger listed before the
    // body is skipped and not mistaken for it.
    for (const Collider* c : g->GetComponents<Collider>())
        if (!c->isTrigger()) return c;
    // An object with nothing but triggers gives null, which callers must check before they ask for
    // bounds.
    return nullptr;
}

// Registers the prefab templates for each test, because the tests reach them by path through
// Resources::LoadTemplate.
class LookTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prefabs::RegisterPlayer();
        prefabs::RegisterHumanBots();
        prefabs::RegisterMonsters();
        prefabs::RegisterBullets();
    }
    void TearDown() override {
        // The hooks are reached through a static call and outlast the fixture, so they are emptied
        // here to keep a later map build from calling into a finished test.
        MapBuilder::hooks() = {};
        EngineTest::TearDown();
    }
};

// One row of the template test: which shape and tone a path must show, and whose collider the
// shape is measured against. For skins and bot models the body is another template; for a monster
// it is the same one.
struct TemplateCase {
    std::string path;
    PrimitiveType shape;
    Tone tone;
    // The template whose solid collider the shape is drawn over when both stand at the origin ("" for none).
    std::string body;
};

// Lists six skins, three bot models, one row for each entry of eMonsterType and the bullet. A
// monster type added to the enum is therefore covered without a change here, but a new skin or bot
// model has to be added by hand.
std::vector<TemplateCase> TemplateCases() {
    std::vector<TemplateCase> cases;
    for (const char* skin : {"Soldier", "Ranger", "Medic", "Veteran", "Commando", "Ghost"})
        cases.push_back({std::string("Skins/") + skin, PrimitiveType::Capsule, Tone::Cool, prefabs::kPlayer});
    for (int i = 1; i <= 3; ++i)
        cases.push_back({"Prefabs/HumanBotModel_" + std::to_string(i), PrimitiveType::Capsule, Tone::Cool,
                         prefabs::kHumanBot});
    // Path and body are equal here, which tells the test to measure the instance it already has
    // instead of creating a second one.
    for (const auto& entry : EnumEntries(eMonsterType{}))
        cases.push_back({prefabs::MonsterPath(entry.value), PrimitiveType::Capsule, Tone::Warm,
                         prefabs::MonsterPath(entry.value)});
    // The bullet names no body because its shape may be larger than its collider; a separate test
    // checks that relation.
    cases.push_back({prefabs::kBulletTemplate, PrimitiveType::Sphere, Tone::Any, ""});
    return cases;
}
}  // namespace

// Instantiates each template, checks its single shape, and compares the world bounds of shape and
// body. That comparison works because both instances are left where they are created, so a
// template with an offset of its own would fail it.
TEST_F(LookTest, EveryTemplateDrawsItsShapeOverItsBodyInAnOpaqueColourOfItsSide) {
    // Holds exact red, green and blue values. Two fighters with the same colour collapse into one
    // entry, which the count at the end reveals.
    std::set<std::tuple<float, float, float>> fighterColours;
    int fighters = 0;
    for (const TemplateCase& c : TemplateCases()) {
        SCOPED_TRACE(c.path);
        GameObject* copy = Object::Instantiate(Resources::LoadTemplate(c.path));
        ASSERT_TRUE(copy);
        // Passing true includes inactive children, so a second, hidden shape is counted too. It
        // also means a hidden single shape gets this far, hence the activeSelf check below.
        const auto drawn = copy->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(drawn.size(), 1u) << "one shape per template";
        const MeshRenderer* r = drawn.front();
        EXPECT_TRUE(IsPrimitive(r, c.shape)) << ToString(c.shape) << " expected";
        EXPECT_TRUE(r->gameObject()->activeSelf()) << "a hidden look shows nothing";
        ExpectLookOnly(r);
        ExpectOpaque(r->drawColor(), c.tone, c.path);
        // The bullet belongs to neither side, so it is left out of both the count and the colour
        // set; otherwise a bullet sharing a fighter's colour would matter.
        if (c.tone != Tone::Any) {
            ++fighters;
            fighterColours.insert({r->drawColor().r, r->drawColor().g, r->drawColor().b});
        }
        if (!c.body.empty()) {
            // A skin or bot model is only the look, so the fighter that carries the solid collider
            // is created beside it. A monster brings its own collider.
            GameObject* owner = c.body == c.path ? copy : Object::Instantiate(Resources::LoadTemplate(c.body));
            const Collider* body = SolidBody(owner);
            ASSERT_TRUE(body);
            const Bounds want = body->bounds(), got = r->bounds();
            EXPECT_TRUE(Near(got.center, want.center)) << "drawn off the body";
            EXPECT_TRUE(Near(got.size(), want.size())) << "drawn at another size than the body";
            // When the owner is the copy itself it is destroyed once, after this block; destroying
            // it here as well would hit the same object twice.
            if (owner != copy) Object::DestroyImmediate(owner);
        }
        Object::DestroyImmediate(copy);
    }
    EXPECT_EQ(static_cast<int>(fighterColours.size()), fighters) << "two kinds look alike";
}

// Drives the figure by hand through three phases and reads how far it has fallen: 0 is upright, 1
// is flat on the floor. The ragdoll controller sits on the model's root, the figure on it or
// below.
TEST_F(LookTest, ASwitchedOnRagdollLaysTheFigureDownAndSwitchedOffItStands) {
    for (const char* path : {"Skins/Soldier", "Prefabs/HumanBotModel_2"}) {
        SCOPED_TRACE(path);
        GameObject* model = Object::Instantiate(Resources::LoadTemplate(path));
        auto* ragdoll = model->GetComponent<RagdollController>();
        auto* figure = model->GetComponentInChildren<Figure>();
        ASSERT_TRUE(ragdoll && figure);
        float now = 10;
        auto settle = [&] {
            // Sixty steps of 1/60 make one second of figure time, long enough for the fall to
            // reach its end value exactly. The clock is captured by reference, so each call
            // continues where the last one stopped.
            for (int i = 0; i < 60; ++i) figure->Sample(now += 1.0f / 60);
            return figure->motion().fall;
        };
        EXPECT_FLOAT_EQ(settle(), 0.0f) << "standing before";
        ragdoll->Active(Vector3::forward());
        EXPECT_FLOAT_EQ(settle(), 1.0f) << "limp, it lies";
        ragdoll->DoRagdoll(false, Vector3::zero(), false);
        EXPECT_FLOAT_EQ(settle(), 0.0f) << "animated again, it stands";
        Object::Destroy(model);
    }
}

// Both cases end the defeat in the same way and differ only in the time that passes without a
// sample. That gap alone must decide whether the figure plays its rise.
TEST_F(LookTest, AFigureGetsUpWhereItLayButComesBackFromThePoolAsItsLogicBringsIt) {
    struct Case {
        const char* what;
        float awaySeconds;  // not drawn between death and life
        bool getsUp;
    };
    // With 0 seconds away the next sample follows the last by one step; with 10 the figure sees a
    // jump of just over ten seconds and must appear upright at once.
    const Case cases[] = {{"revived where it lay", 0, true}, {"back from the pool", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* monster = Object::Instantiate(Resources::LoadTemplate(prefabs::MonsterPath(eMonsterType::Blue)));
        auto* anim = monster->GetComponentInChildren<Animator>();
        auto* figure = monster->GetComponentInChildren<Figure>();
        ASSERT_TRUE(anim && figure);
        float now = 5;
        // Samples at 1/60 second steps and moves the shared clock along, so time stays continuous
        // between calls unless the test adds to it.
        auto run = [&](float seconds) {
            for (float t = 0; t < seconds; t += 1.0f / 60) figure->Sample(now += 1.0f / 60);
        };
        anim->SetBool("Defeat", true);
        run(1);
        ASSERT_FLOAT_EQ(figure->motion().fall, 1.0f);
        // Only the clock moves here; no Sample call is made, which is what being undrawn in the
        // pool looks like to the figure.
        now += c.awaySeconds;
        anim->SetBool("Defeat", false);
        // A tenth of a second is about six samples: enough for the fall to be cleared, yet early
        // enough to catch a rise still below its half.
        run(0.1f);
        EXPECT_FLOAT_EQ(figure->motion().fall, 0.0f);
        if (c.getsUp)
            EXPECT_LT(figure->motion().rise, 0.5f) << "it gets up from the floor";
        else
            EXPECT_FLOAT_EQ(figure->motion().rise, 1.0f) << "no second rise over the one its logic makes";
        Object::Destroy(monster);
    }
}

// The shape may be wider than the sphere that hits, never narrower, so a shot does not strike with
// a part nobody sees. The upper bound of 0.5 keeps that allowance small.
TEST_F(LookTest, ABulletIsDrawnAtLeastAsLargeAsItHitsAndStaysOffTheRays) {
    GameObject* bullet = Object::Instantiate(Resources::LoadTemplate(prefabs::kBulletTemplate));
    const auto* r = bullet->GetComponentInChildren<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_GE(r->bounds().size().x, bullet->GetComponent<SphereCollider>()->bounds().size().x);
    EXPECT_LT(r->bounds().size().x, 0.5f) << "a shot is small";
    EXPECT_EQ(r->gameObject()->layer, bullet->layer) << "on the layer rays ignore, like the bullet";
}

// Ties three things together: the catalogue's model path, the template registered under it, and
// the colour look::SkinColor gives for the skin's name. A catalogue entry without a template fails
// here.
TEST_F(LookTest, SkinsOfTheCatalogueAndUnknownSkinsGetSteadyCoolColours) {
    const auto& skins = GameAssets::Shipped().skins;
    // An empty list would let the loop below pass without checking a single skin.
    ASSERT_TRUE(skins && !skins->list.empty());
    std::set<std::tuple<float, float, float>> seen;
    for (const auto& skin : skins->list) {
        const std::string name = skin->name.value_or("");
        SCOPED_TRACE(name);
        GameObject* model = Object::Instantiate(Resources::LoadTemplate(skin->gameObject));
        ASSERT_TRUE(model) << "the catalogue names a model no template provides";
        const auto* r = model->GetComponentInChildren<MeshRenderer>();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->drawColor(), look::SkinColor(name)) << "the model is not drawn in its skin's colour";
        seen.insert({r->drawColor().r, r->drawColor().g, r->drawColor().b});
        Object::DestroyImmediate(model);
    }
    EXPECT_EQ(seen.size(), skins->list.size()) << "two skins look alike";
    // These names stand for input the colour lookup was not prepared for, including non-ASCII text
    // and a long string. Each must still give an opaque cool colour.
    for (const char* name : {"", "Pirate", "Новый", "a very long skin name that no table holds"}) {
        ExpectOpaque(look::SkinColor(name), Tone::Cool, name);
        // Asking twice guards against a colour drawn at random or from a running counter, which
        // would change a skin's look between spawns.
        EXPECT_EQ(look::SkinColor(name), look::SkinColor(name));
    }
    ExpectOpaque(look::TeamColor(eTeam::Team1), Tone::Cool, "the player's team");
    ExpectOpaque(look::TeamColor(eTeam::Team2), Tone::Warm, "the monsters' team");
    // A negative index and a larger one must yield a colour too, so the lookup cannot use the
    // number as an unchecked table position.
    for (int i : {-1, 0, 7}) ExpectOpaque(look::AllyColor(i), Tone::Cool, "ally " + std::to_string(i));
}

// Builds a yard with one placed object of each kind and checks solid boxes and triggers in
// separate passes, since a box must match its collider exactly while a placed object need only fit
// inside.
TEST_F(LookTest, TheMapDrawsEveryBoxOverItsColliderAndEveryPlacedObjectInsideItsTrigger) {
    // The text opens with a comma because it continues the members of the map's JSON object.
    const std::string placed = R"(,
  "doors": [{"name": "Door_1", "pos": [-3,0,3], "parentYawDeg": 90, "trigger": [2.5,3,0.5]}],
  "slidingDoors": [{"pos": [3,0,3], "yawDeg": 90, "trigger": [2,2.5,0.6], "openLocalPos": [2,0,0]}],
  "traps": [{"pos": [-5,0,-3], "trigger": [1.5,0.5,1]}],
  "chests": [{"pos": [5,0,-3], "yawDeg": 180, "trigger": [1.2,1,0.8], "value": 120}])";
    int errors = 0;
    auto data = maps::ReadMapData("maps/Yard.json", maptest::Yard("", "[[-5,0,5]]", "[]", "[]", placed), &errors);
    ASSERT_TRUE(data);
    ASSERT_EQ(errors, 0);
    MapController* map = MapBuilder::Build(*data);

    // Floors and walls: one box each, exactly over its collider.
    std::set<std::string> colourByTag;
    // Each keeps the colour of the last box of its kind, so the contrast check below compares one
    // floor with one wall.
    Color floor, wall;
    for (const BoxCollider* box : map->GetComponentsInChildren<BoxCollider>()) {
        if (box->isTrigger()) continue;
        SCOPED_TRACE(box->gameObject()->name);
        const auto* r = box->GetComponentInChildren<MeshRenderer>();
        ASSERT_TRUE(r);
        EXPECT_TRUE(IsPrimitive(r, PrimitiveType::Cube));
        ExpectLookOnly(r);
        EXPECT_TRUE(Near(r->bounds().center, box->bounds().center));
        EXPECT_TRUE(Near(r->bounds().size(), box->bounds().size()));
        ExpectOpaque(r->drawColor(), Tone::Any, box->gameObject()->name);
        (box->gameObject()->CompareTag("Ground") ? floor : wall) = r->drawColor();
    }
    // Adds up the differences of the three channels: 0.10, 0.05 and 0.05 make 0.20 and pass, while
    // 0.05 on each channel does not clearly exceed the limit.
    EXPECT_GT(std::abs(floor.r - wall.r) + std::abs(floor.g - wall.g) + std::abs(floor.b - wall.b), 0.15f)
        << "the floor reads like the walls";

    // Placed objects: a box inside the trigger, a colour per kind.
    std::set<std::tuple<float, float, float>> kinds;
    int triggers = 0;
    // Searches for the base Collider type, so a trigger of another shape than a box would be found
    // as well.
    for (const Collider* trigger : map->GetComponentsInChildren<Collider>()) {
        if (!trigger->isTrigger()) continue;
        ++triggers;
        SCOPED_TRACE(trigger->gameObject()->name);
        const auto drawn = trigger->gameObject()->GetComponentsInChildren<MeshRenderer>();
        ASSERT_EQ(drawn.size(), 1u);
        const MeshRenderer* r = drawn.front();
        EXPECT_TRUE(IsPrimitive(r, PrimitiveType::Cube));
        ExpectLookOnly(r);
        ExpectOpaque(r->drawColor(), Tone::Any, trigger->gameObject()->name);
        Bounds room = trigger->bounds();
        // The small margin lets a shape lie flush with a face of its trigger without failing on
        // rounding.
        room.Expand(0.01f);
        // Both volumes are axis-aligned, so holding the two opposite corners means holding the
        // whole shape.
        EXPECT_TRUE(room.Contains(r->bounds().min()) && room.Contains(r->bounds().max())) << "drawn outside its trigger";
        EXPECT_GT(r->bounds().size().y, 0.02f) << "too flat to see";
        kinds.insert({r->drawColor().r, r->drawColor().g, r->drawColor().b});
    }
    // One door, one sliding door, one trap and one chest, as listed above. A kind the builder
    // dropped would otherwise go unnoticed by the loop.
    EXPECT_EQ(triggers, 4);
    EXPECT_EQ(kinds.size(), 4u) << "two kinds of placed object look alike";
    // The looks add no collider: only the map's boxes and the placed triggers collide.
    EXPECT_EQ(map->GetComponentsInChildren<Collider>().size(), data->geometry.size() + 4);
}

// Checks the same framing at creation, after one frame and during movement. The player starts away
// from the origin, so a camera that merely looks at the world's centre would fail.
TEST_F(LookTest, TheRigKeepsTheFollowedPointInTheMiddleFromBehindAndAbove) {
    GameObject* player = GameObject::Create("Follow");
    player->transform()->SetPosition({4, 1.7f, -6});
    GameObject* rig = prefabs::CreateCameraRig(player->transform());
    ASSERT_TRUE(rig);
    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam) << "no camera tagged as the main one";
    EXPECT_TRUE(cam->transform()->IsChildOf(rig->transform()));

    auto expectFraming = [&](const char* when) {
        SCOPED_TRACE(when);
        const Vector3 target = player->transform()->position();
        // Viewport coordinates put the middle of the picture at 0.5, 0.5, and z is the distance in
        // front of the camera, so a point behind it cannot pass.
        const Vector3 view = cam->WorldToViewportPoint(target);
        EXPECT_NEAR(view.x, 0.5f, 0.02f);
        EXPECT_NEAR(view.y, 0.5f, 0.02f);
        EXPECT_GT(view.z, 8.0f) << "too close to show the room";
        const Vector3 from = cam->transform()->position();
        // Behind is meant along the world's z axis; the followed object is never turned in this
        // test.
        EXPECT_LT(from.z, target.z) << "not behind";
        EXPECT_GT(from.y, target.y + 5) << "not above";
        // The forward vector has length one, so its negated y is the sine of the downward angle: a
        // y of -0.766 gives about 50 degrees, inside the 45 to 60 allowed.
        const float down = std::asin(-cam->transform()->forward().y) * 180.0f / 3.14159265f;
        EXPECT_GE(down, 45.0f);
        EXPECT_LE(down, 60.0f);
    };
    // No frame has run yet, so the rig must be placed when it is created and not by its first
    // update.
    expectFraming("before the first frame");
    Frames(1);
    expectFraming("at rest");
    // Thirty steps of (0.2, 0, 0.3) carry the point 6 along x and 9 along z. The framing is then
    // checked with no extra frames to settle, so a rig that trails too far behind fails.
    for (int i = 0; i < 30; ++i) {
        player->transform()->SetPosition(player->transform()->position() + Vector3(0.2f, 0, 0.3f));
        Frames(1);
    }
    expectFraming("after a walk");
}
