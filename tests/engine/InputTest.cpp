/*
 * Feeds synthetic keys, taps and drags into the engine and checks what a script reads back.
 * Injected input waits until a frame is stepped, so those tests inject, call Frames and then look;
 * calls made straight to EventSystem show their effect without a frame. The fixtures build on one
 * another: the first makes a canvas, the next puts a stick at its centre, and the parameterised
 * one runs a table of drags over that stick.
 */
#include <gmock/gmock.h>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {

// What a game script sees of one key, frame by frame.
class KeyWatcher : public MonoBehaviour {
public:
    KeyCode key = KeyCode::Escape;
    std::vector<std::string> frames;
    // Adds one entry per frame, with the words in the order down, held, up. Each word brings a
    // trailing space, which substr cuts off again. A frame without key activity is kept as "-", so
    // the list length equals the number of frames watched.
    void LateUpdate() override {
        std::string s;
        if (Input::GetKeyDown(key)) s += "down ";
        if (Input::GetKey(key)) s += "held ";
        if (Input::GetKeyUp(key)) s += "up ";
        frames.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvasGo = GameObject::CreateUI("Canvas");
        canvasGo->AddComponent<Canvas>();
    }
    // A null parent means the canvas. The cast relies on CreateUI giving the object a
    // RectTransform.
    GameObject* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        auto* go = GameObject::CreateUI(name, parent ? parent : canvasGo->transform());
        auto* r = static_cast<RectTransform*>(go->transform());
        r->sizeDelta = size;
        r->SetAnchoredPosition(pos);
        go->AddComponent<Image>();
        return go;
    }
    // Half of a 1080 x 1920 screen, which is where a node at anchored position (0, 0) on the
    // canvas lies.
    static Vector2 Centre() { return {540, 960}; }
    GameObject* canvasGo = nullptr;
};

TEST_F(InputTest, InjectedKeysShowInTheNextFrame) {
    auto* w = GameObject::Create("w")->AddComponent<KeyWatcher>();
    Frames(1);
    Input::InjectKeyDown(KeyCode::Escape);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the frame starts
    Frames(2);
    Input::InjectKeyUp(KeyCode::Escape);
    Frames(2);
    // One injected press spreads over two frames: "down held" in the first, "up" in the second,
    // then "-". With 1 + 2 + 2 + 3 frames stepped, the list has eight entries.
    Input::InjectKeyPress(KeyCode::Escape);
    Frames(3);
    EXPECT_THAT(w->frames, ElementsAre("-", "down held", "held", "up", "-", "down held", "up", "-"));
}

TEST_F(InputTest, TypedCharactersMapToKeys) {
    struct Case {
        char c;
        KeyCode key;
    };
    // Upper and lower case letters both map to letter keys. A character without a key, here '?',
    // gives None.
    for (Case c : {Case{'a', KeyCode::A}, Case{'Z', KeyCode::Z}, Case{'5', KeyCode::Alpha5},
                   Case{'=', KeyCode::Equals}, Case{'-', KeyCode::Minus}, Case{'?', KeyCode::None}})
        EXPECT_EQ(Input::KeyFromChar(c.c), c.key) << c.c;
    EXPECT_STREQ(Input::ToString(KeyCode::Equals), "Equals");
    // The debug keys read like any other.
    Input::InjectKeyPress(Input::KeyFromChar('='));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Equals));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Minus));
    // None must not read as pressed even in a frame where another key goes down.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST_F(InputTest, InjectedTapClicksDuringTheNextFrame) {
    auto* b = Node("play", nullptr, {0, 0}, {300, 100})->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Input::InjectTap(Centre());
    EXPECT_EQ(clicks, 0);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // Unlike a key press, a tap goes down and up within a single frame. Both edges are therefore
    // reported together, while the held state is already false.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(540, 960, 0));
    // A held finger counts as a touch until it lifts.
    Input::InjectPointerDown({100, 100}, 1);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    // The 300 x 100 button covers x 390 to 690 and y 910 to 1010, so a finger at (100, 100) is
    // over no object.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(1));
    Input::InjectPointerUp({100, 100}, 1);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

// The stick is 400 wide, so its radius is 200 and a drag reads as its offset divided by 200.
class JoystickTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        stick = Node("stick", nullptr, {0, 0}, {400, 400})->AddComponent<Joystick>();
    }
    // Press at the centre, drag by an offset in two moves (the first past the drag threshold).
    static void DragBy(Vector2 offset, bool release = false) {
        EventSystem::PointerDown(Centre());
        EventSystem::PointerMove(Centre() + offset * 0.5f);
        EventSystem::PointerMove(Centre() + offset);
        // By default the pointer stays down, because a release would zero the reading before the
        // test could check it.
        if (release) EventSystem::PointerUp(Centre() + offset);
    }
    Joystick* stick = nullptr;
};

// The name becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
struct StickCase {
    const char* name;
    Vector2 drag;
    float deadZone;
    Joystick::AxisOptions axes;
    Vector2 expected;
};

class JoystickDirectionTest : public JoystickTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(JoystickDirectionTest, ReadsTheDragAgainstItsRadius) {
    const StickCase& c = GetParam();
    stick->deadZone = c.deadZone;
    stick->axisOptions = c.axes;
    DragBy(c.drag);
    EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
    EXPECT_TRUE(stick->pressed());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDirectionTest,
    ::testing::Values(StickCase{"HalfwayRight", {100, 0}, 0, Joystick::AxisOptions::Both, {0.5f, 0}},
                      StickCase{"Diagonal", {60, -80}, 0, Joystick::AxisOptions::Both, {0.3f, -0.4f}},
                      StickCase{"BeyondTheRingIsUnitLength", {0, 600}, 0, Joystick::AxisOptions::Both, {0, 1}},
                      StickCase{"InsideTheDeadZoneIsZero", {40, 0}, 0.3f, Joystick::AxisOptions::Both, {0, 0}},
                      StickCase{"HorizontalOnly", {100, 100}, 0, Joystick::AxisOptions::Horizontal, {0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, ReleaseOrDisableZeroesTheReading) {
    DragBy({100, 0}, true);
    EXPECT_FALSE(stick->pressed());
    EXPECT_EQ(stick->Direction(), Vector2::zero());
    DragBy({0, 100});
    EXPECT_FLOAT_EQ(stick->magnitude(), 0.5f);
    // The pointer is still down here, so the stick has to drop its reading on being disabled,
    // without a release.
    stick->gameObject()->SetActive(false);
    EXPECT_EQ(stick->Direction(), Vector2::zero());
    // Ends the press left open by the second drag before the stick comes back.
    EventSystem::PointerUp(Centre());
    stick->gameObject()->SetActive(true);
    // Input longer than 1 is scaled to unit length: (3, 4) has length 5 and reads as (0.6, 0.8).
    stick->SetInput({3, 4});  // scripted steering
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-5f);
}

TEST_F(JoystickTest, InjectedPointersSteerThroughTheFrameLoop) {
    Input::InjectPointerDown(Centre());
    Input::InjectPointerMove(Centre() + Vector2(-100, 0));
    // Both events are handled in this one frame, in the order they were injected: 100 to the left
    // over a radius of 200 is -0.5.
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-4f);
    Input::InjectPointerUp(Centre() + Vector2(-100, 0));
    Frames(1);
    EXPECT_FALSE(stick->pressed());
}

TEST_F(JoystickTest, FloatingRingJumpsToThePressAndDynamicRingFollows) {
    auto* zone = Node("zone", nullptr, {0, 0}, {1000, 1000});
    auto* ring = Node("ring", zone->transform(), {0, 0}, {200, 200});
    auto* knob = Node("knob", ring->transform(), {0, 0}, {50, 50});
    auto* j = zone->AddComponent<Joystick>();
    j->type = Joystick::Type::Floating;
    j->background = static_cast<RectTransform*>(ring->transform());
    j->handle = static_cast<RectTransform*>(knob->transform());
    // Outside the fixture's own stick, which reaches 200 from the centre, but inside the zone,
    // which reaches 500.
    Vector2 press = Centre() + Vector2(300, -300);
    EventSystem::PointerDown(press);
    EXPECT_EQ(UI::ScreenPoint(j->background.get()), press);
    EventSystem::PointerMove(press + Vector2(50, 0));
    // The ring is 200 wide and sets the radius here, not the zone: 50 / 100 = 0.5.
    EXPECT_NEAR(j->Horizontal(), 0.5f, 1e-4f);
    EXPECT_EQ(j->handle->anchoredPosition(), Vector2(50, 0));
    EventSystem::PointerUp(press + Vector2(50, 0));
    // On release the ring returns to the place it was laid out at.
    EXPECT_EQ(UI::ScreenPoint(j->background.get()), Centre());
    EXPECT_EQ(j->handle->anchoredPosition(), Vector2::zero());

    j->type = Joystick::Type::Dynamic;
    EventSystem::PointerDown(press);
    EventSystem::PointerMove(press + Vector2(300, 0));
    // The pointer is 300 from the press and the radius is 100, so the ring follows by the 200 in
    // excess and the reading stays at 1.
    EXPECT_NEAR(j->Horizontal(), 1, 1e-4f);
    EXPECT_EQ(UI::ScreenPoint(j->background.get()), press + Vector2(200, 0));  // pulled along to the pointer
}

}  // namespace
