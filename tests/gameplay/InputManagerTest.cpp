// Touch input: the joystick read into a static direction and speed, the joystick hidden and switched by
// the game state and the application focus, and the touch panel's static events.
#include <gmock/gmock.h>

#include "engine/render/Camera.h"
#include "flow/GameUIManager.h"
#include "tests/gameplay/InputFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One stick position with the speed and movement flag it must produce; the name becomes the suffix
// of the generated test.
struct PushCase {
    const char* name;
    Vector2 push;
    float speed;
    bool moving;
};

class JoystickPushTest : public InputTest, public ::testing::WithParamInterface<PushCase> {};

// Speed and direction are separate results. A push of (0.3, 0.4) has length 0.5 and gives speed 1,
// yet the direction keeps its length of 0.5. Inside the dead zone the speed is 0 while the
// direction still carries the small push, so code that moves something must look at the speed too.
TEST_P(JoystickPushTest, GivesAnAllOrNothingSpeedAndAnUnscaledDirection) {
    const PushCase& c = GetParam();
    Push(c.push);
    EXPECT_EQ(InputManager::Speed(), c.speed);
    EXPECT_EQ(InputManager::IsMoving(), c.moving);
    Vector3 d = InputManager::Director();
    // The stick's x stays x and its y becomes z, since movement is on the ground plane and height
    // stays 0.
    EXPECT_FLOAT_EQ(d.x, c.push.x);
    EXPECT_EQ(d.y, 0);
    EXPECT_FLOAT_EQ(d.z, c.push.y);
    EXPECT_EQ(input->speedValue, c.speed);
}

// The values 0.09 and 0.1 sit on either side of the threshold, and 0.1 itself already counts as
// movement. The downward case shows that a negative axis is not mistaken for no push.
INSTANTIATE_TEST_SUITE_P(Pushes, JoystickPushTest,
                         ::testing::Values(PushCase{"JustInsideTheDeadZone", {0.09f, 0}, 0, false},
                                           PushCase{"AtTheDeadZone", {0.1f, 0}, 1, true},
                                           PushCase{"DownAndLeft", {0, -0.1f}, 1, true},
                                           PushCase{"HalfwayIsFullSpeed", {0.3f, 0.4f}, 1, true},
                                           PushCase{"Released", {0, 0}, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, WithoutAManagerThereIsNoMovement) {
    // A real push comes first, so a value left over from the manager would be seen after it is
    // gone.
    Push({0.6f, 0.8f});
    ASSERT_TRUE(InputManager::IsMoving());
    Object::Destroy(input->gameObject());
    // The frame lets the destruction take effect before the static readers are asked.
    Frames(1);
    EXPECT_EQ(InputManager::Speed(), 0);
    EXPECT_FALSE(InputManager::IsMoving());
    EXPECT_EQ(InputManager::Director(), Vector3::zero()) << "a missing manager reads as no push, not a crash";
    // Posting a state change after the destruction would call into the dead manager if its
    // listener were still registered.
    GameStateManager::Main();  // its subscription went with it
}

// One state to enter and what it must leave behind. The entry is a plain function pointer, so the
// table's lambdas may not capture anything.
struct StateCase {
    const char* name;
    void (*enter)();
    bool joystickShown;
    bool directionZeroed;
};

class JoystickStateTest : public InputTest, public ::testing::WithParamInterface<StateCase> {};

// No frame runs between entering the state and the checks, so they see what the state change
// itself did and not a later reading of the stick.
TEST_P(JoystickStateTest, HidesTheJoystickWhenTheFightStops) {
    const StateCase& c = GetParam();
    GameStateManager::Play();
    // The push makes the direction non-zero, without which a cleared direction could not be told
    // from an untouched one.
    Push({0, 1});
    c.enter();
    EXPECT_EQ(joystick->gameObject()->activeSelf(), c.joystickShown);
    EXPECT_EQ(InputManager::Director() == Vector3::zero(), c.directionZeroed);
}

// There are three outcomes: Pause and the two waiting states hide the stick but keep the last
// direction, Main and Init hide it and clear the direction, and Ready and GameOver leave both
// alone.
INSTANTIATE_TEST_SUITE_P(
    States, JoystickStateTest,
    ::testing::Values(StateCase{"Pause", [] { GameStateManager::Pause(); }, false, false},
                      StateCase{"WaitGameOver", [] { GameStateManager::WaitGameOver(); }, false, false},
                      StateCase{"WaitComplete", [] { GameStateManager::WaitComplete(); }, false, false},
                      StateCase{"Main", [] { GameStateManager::Main(); }, false, true},
                      StateCase{"Init", [] { GameStateManager::Init(); }, false, true},
                      StateCase{"Ready", [] { GameStateManager::Ready(); }, true, false},
                      StateCase{"GameOver", [] { GameStateManager::GameOver(); }, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The joystick still holds (0.5, 0.5) after Main, so the three frames check that the reading done
// each frame does not bring the old direction back.
TEST_F(InputTest, AfterMainTheDirectionStaysZeroThoughTheStickWasHeld) {
    GameStateManager::Play();
    Push({0.5f, 0.5f});
    GameStateManager::Main();
    Frames(3);
    EXPECT_EQ(InputManager::Director(), Vector3::zero());
    EXPECT_EQ(InputManager::Speed(), 0);
}

// The switch is read when a state change is announced, not when the toggle flips, so the markers
// keep their old opacity until the next real change.
TEST_F(InputTest, TheHideSwitchClearsTheDragMarkersOnEveryStateChange) {
    auto* ui = GameObject::Create("GameUIManager")->AddComponent<GameUIManager>();
    auto* toggle = Widget("HideToggle", {0, 0}, {10, 10})->AddComponent<Toggle>();
    ui->hideObjectInGameToggle = toggle;
    auto* anchor = Widget("Anchor", {0, 0}, {10, 10})->GetComponent<Image>();
    auto* point = Widget("Point", {0, 0}, {10, 10})->GetComponent<Image>();
    input->dragAnchorImg = anchor;
    input->dragPointImg = point;

    toggle->SetIsOn(false);
    GameStateManager::Ready();
    EXPECT_EQ(anchor->color.a, 1);
    EXPECT_EQ(point->color.a, 1);

    toggle->SetIsOn(true);
    GameStateManager::Ready();  // the same state again is no change and announces nothing
    EXPECT_EQ(point->color.a, 1);
    GameStateManager::Play();
    EXPECT_EQ(anchor->color.a, 0);
    EXPECT_EQ(point->color.a, 0);
    EXPECT_EQ(point->color.r, 1) << "only the opacity changes";

    Object::Destroy(ui->gameObject());
    Frames(1);
    // The toggle is still on here; the answer turns false only because the object that holds it is
    // gone.
    EXPECT_FALSE(GameUIManager::IsHideObjectInGame()) << "no handler, no switch";
}

// In Play and Pause the stick follows the focus, so even a paused fight gets it enabled again on
// return. In Main and Ready a lost focus leaves it as it was.
TEST_F(InputTest, FocusSwitchesTheJoystickOnlyWhileTheFightRunsOrIsPaused) {
    struct Case {
        void (*enter)();
        bool focused;
        bool enabled;
    };
    const Case cases[] = {
        {[] { GameStateManager::Play(); }, false, false}, {[] { GameStateManager::Play(); }, true, true},
        {[] { GameStateManager::Pause(); }, false, false}, {[] { GameStateManager::Pause(); }, true, true},
        {[] { GameStateManager::Main(); }, false, true},   {[] { GameStateManager::Ready(); }, false, true},
    };
    for (const Case& c : cases) {
        // Each case starts from an enabled stick, so a false result must come from the steps that
        // follow.
        joystick->SetEnabled(true);
        c.enter();
        Application::NotifyFocus(c.focused);
        EXPECT_EQ(joystick->enabled(), c.enabled)
            << ToString(GameStateManager::CurrentState()) << " focused " << c.focused;
        // Focus belongs to the application and not to the fixture, so it is given back before the
        // next case.
        Application::NotifyFocus(true);
    }
}

// Writes every static event of the touch panel, and the panel's own wired entries, as "what x,y".
class PanelLog {
public:
    explicit PanelLog(TouchPanelEventScript* panel) {
        // These handlers are static and shared by the class, while the entries below belong to the
        // one panel passed in. Writing both to one list makes their relative order testable.
        Hear(TouchPanelEventScript::OnPointerDownHandle, "down");
        Hear(TouchPanelEventScript::OnDragBeginHandle, "begin");
        Hear(TouchPanelEventScript::OnDragHandle, "drag");
        Hear(TouchPanelEventScript::OnDragEndHandle, "end");
        for (auto [type, what] : {std::pair{EventTriggerType::PointerDown, "entry-down"},
                                  std::pair{EventTriggerType::Drag, "entry-drag"},
                                  std::pair{EventTriggerType::PointerUp, "entry-up"}})
            panel->entry(type).AddPersistentListener(
                [this, what](const PointerEventData& e) { Note(what, Vector3(e.position.x, e.position.y, 0)); });
    }
    std::vector<std::string> lines;

private:
    // The handler is taken by reference so that the listener lands on the shared one and not on a
    // copy.
    void Hear(TouchPanelEventScript::Handler& h, const char* what) {
        h.Add([this, what](Vector3 p) { Note(what, p); });
    }
    void Note(const char* what, Vector3 p) {
        // Coordinates are cut to whole pixels. A depth other than zero adds a mark to the line,
        // which makes the exact comparisons in the tests fail.
        lines.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)) + (p.z == 0 ? "" : " z!"));
    }
};

// Drag begin comes with the press, not with the first movement, and drag end comes with the
// release even when nothing moved. Listeners may therefore rely on the pair, but not on a drag in
// between.
TEST_F(InputTest, APressRaisesDownThenDragBeginAndAReleaseWithoutMovementNoDrag) {
    PanelLog log(panel);
    EventSystem::PointerDown({500, 1500});
    EventSystem::PointerUp({500, 1500});
    EXPECT_THAT(log.lines, ElementsAre("entry-down 500,1500", "down 500,1500", "begin 500,1500",
                                       "entry-up 500,1500", "end 500,1500"));
}

TEST_F(InputTest, ADragRaisesTheCurrentPositionAfterThePanelsOwnEntries) {
    PanelLog log(panel);
    EventSystem::PointerDown({500, 1500});
    // Drops the lines of the press, leaving only the moves and the release to compare.
    log.lines.clear();
    EventSystem::PointerMove({540, 1500});
    EventSystem::PointerMove({600, 1450});
    EventSystem::PointerUp({600, 1450});
    EXPECT_THAT(log.lines, ElementsAre("entry-drag 540,1500", "drag 540,1500", "entry-drag 600,1450",
                                       "drag 600,1450", "entry-up 600,1450", "end 600,1450"));
}

// The joystick is 300 wide, so 60 to the right of its centre is still on it and counts as a push
// to the right. The release is kept from the panel as well, or it would report an end without a
// begin.
TEST_F(InputTest, APressOnTheJoystickIsNotThePanels) {
    PanelLog log(panel);
    Vector2 stick = UI::ScreenPoint(joystick->rectTransform());
    EventSystem::PointerDown(stick + Vector2(60, 0));
    EXPECT_THAT(log.lines, IsEmpty());
    EXPECT_GT(joystick->Horizontal(), 0);
    EventSystem::PointerUp(stick);
    EXPECT_THAT(log.lines, IsEmpty());
}

// The unwired drag stick: an orthographic main camera at 100 pixels per world unit, the screen's centre
// on the world origin, so screen offsets map to world x and y in hundredths.
class FingerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        auto* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        // The size is half the visible height: 2 x 9.6 = 19.2 units over 1920 pixels gives the 100
        // pixels per unit that Held relies on.
        c->orthographicSize = 9.6f;
        input->movingJT = nullptr;  // the joystick would overwrite the stick's reading each frame
        anchorImg = Widget("Anchor", {0, 0}, {10, 10})->GetComponent<Image>();
        pointImg = Widget("Point", {0, 0}, {10, 10})->GetComponent<Image>();
        input->dragAnchorImg = anchorImg;
        input->dragPointImg = pointImg;
        input->dragAnchorTf = GameObject::Create("AnchorTf")->transform();
        input->dragPointTf = GameObject::Create("PointTf")->transform();
        // Two different opacities, neither of them 0 or 1, so swapped markers or an untouched
        // image would be noticed.
        input->dragAnchorImgAlpha = 0.5f;
        input->dragPointImgAlpha = 0.75f;
        // The threshold is a share of the stick's radius of 1.5: 0.2 x 1.5 = 0.3.
        input->minSpeed = 0.2f;  // 0.3 world units
        GameStateManager::Play();
    }
    // A finger from the screen's centre to a world offset (x, y).
    static Finger Held(Vector2 worldOffset, bool overGui = false) {
        Finger f;
        f.startScreenPosition = {540, 960};
        // An offset of (1, 0.5) becomes the pixel (640, 1010), 100 right of and 50 above the
        // centre.
        f.screenPosition = Vector2(540, 960) + worldOffset * 100.0f;
        f.isOverGui = overGui;
        return f;
    }
    // Going from screen to world and back through floats is not exact, so positions are compared
    // to a thousandth of a unit.
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
    Image* anchorImg = nullptr;
    Image* pointImg = nullptr;
};

TEST_F(FingerTest, AHeldFingerPlacesThePointWithinTheStickRadiusAndSteersFromTheAnchor) {
    // The anchor starts away from the finger's start so the order of steps shows: the direction is
    // (1, 0.5) - (0.5, 0), with y turned into z, and only then does the anchor move to the origin,
    // where the finger began. Moving the anchor first would give (1, 0, 0.5).
    input->dragAnchorTf->SetPosition({0.5f, 0, 0});
    input->OnFingerHeld(Held({1, 0.5f}));
    ExpectNear(input->dragPointTf->position(), {1, 0.5f, 0});
    ExpectNear(input->director, {0.5f, 0, 0.5f});  // point minus where the anchor was
    EXPECT_EQ(input->speed, 1);
    ExpectNear(input->dragAnchorTf->position(), {0, 0, 0});
    EXPECT_EQ(anchorImg->color.a, 0.5f);
    EXPECT_EQ(pointImg->color.a, 0.75f);

    // The anchor is at the origin by now, so the clamped point of 1.5 is also the whole direction.
    input->OnFingerHeld(Held({0, 3}));
    ExpectNear(input->dragPointTf->position(), {0, 1.5f, 0});  // clamped to the stick's radius
    ExpectNear(input->director, {0, 0, 1.5f});
}

TEST_F(FingerTest, AHeldFingerInsideTheDeadZoneStopsWithoutMovingTheAnchor) {
    input->speed = 1;
    // The anchor is far from the finger, yet the speed still drops to 0: the dead zone is measured
    // from where the finger started, here 0.2 against 0.3. The point marker follows the finger all
    // the same.
    input->dragAnchorTf->SetPosition({2, 2, 0});
    input->OnFingerHeld(Held({0.2f, 0}));
    EXPECT_EQ(input->speed, 0);
    ExpectNear(input->dragAnchorTf->position(), {2, 2, 0});
    ExpectNear(input->dragPointTf->position(), {0.2f, 0, 0});
}

// The first two calls are each blocked for a different reason and checked together; the last
// repeats the paused call in a state that allows it.
TEST_F(FingerTest, AHeldFingerIsIgnoredOverTheInterfaceOrOutsideTheFight) {
    input->OnFingerHeld(Held({1, 0}, /*overGui=*/true));
    GameStateManager::Pause();
    input->OnFingerHeld(Held({1, 0}));
    EXPECT_EQ(input->speed, 0);
    ExpectNear(input->dragPointTf->position(), {0, 0, 0});
    GameStateManager::WaitGameOver();
    input->OnFingerHeld(Held({1, 0}));
    EXPECT_EQ(input->speed, 1) << "the end states still steer";
}

// The held finger writes the marker opacity itself, so it has to respect the switch too; otherwise
// the configured 0.5 and 0.75 would appear on the first touch.
TEST_F(FingerTest, UnderTheHideSwitchTheMarkersStayTransparent) {
    auto* ui = GameObject::Create("GameUIManager")->AddComponent<GameUIManager>();
    auto* toggle = Widget("HideToggle", {0, 0}, {10, 10})->AddComponent<Toggle>();
    toggle->SetIsOn(true);
    ui->hideObjectInGameToggle = toggle;
    input->OnFingerHeld(Held({1, 0}));
    EXPECT_EQ(anchorImg->color.a, 0);
    EXPECT_EQ(pointImg->color.a, 0);
}

TEST_F(FingerTest, TapsUpAndDownRaiseTheirActions) {
    int taps = 0, downs = 0, ups = 0;
    InputManager::OnTapHandle.Add([&] { ++taps; });
    InputManager::OnTouchDown.Add([&] { ++downs; });
    InputManager::OnTouchUp.Add([&] { ++ups; });
    auto at = [](Vector2 p, bool overGui = false) {
        Finger f;
        f.screenPosition = p;
        f.isOverGui = overGui;
        return f;
    };
    // A tap is dropped only when both coordinates are below 80. So (10, 10) and (79, 79) are
    // ignored, while (80, 10) and (10, 500) each have one coordinate outside and count, which
    // makes two.
    input->OnFingerTap(at({10, 10}));   // the corner
    input->OnFingerTap(at({79, 79}));
    input->OnFingerTap(at({80, 10}));
    input->OnFingerTap(at({10, 500}));
    EXPECT_EQ(taps, 2);
    GameStateManager::Main();
    input->OnFingerTap(at({500, 500}));
    EXPECT_EQ(taps, 2) << "no taps outside the fight";

    // The state is still Main here, so unlike taps, finger down and up are raised outside the
    // fight too. A finger down over the interface is not.
    input->OnFingerDown(at({500, 500}, true));
    input->OnFingerDown(at({500, 500}));
    EXPECT_EQ(downs, 1);

    // Start from a moving state, so the release is seen to stop the movement as well as raise its
    // action.
    input->director = {1, 0, 1};
    input->speed = 1;
    input->OnFingerUp(at({500, 500}));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(input->director, Vector3::zero());
    EXPECT_EQ(input->speed, 0);
}

TEST_F(FingerTest, ScreenPointsWithoutACameraFallBackToThePlaneOrigin) {
    Object::Destroy(GameObject::FindWithTag("MainCamera"));
    // The frame completes the destruction, so the conversion finds no main camera.
    Frames(1);
    ScreenDepth depth;
    depth.distance = 2;
    // The pixel (100, 100) plays no part in the result: x and y are 0 and z is the configured
    // distance of 2.
    EXPECT_EQ(depth.Convert({100, 100}), Vector3(0, 0, 2));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no camera"));
}

}  // namespace
