#include "engine/input/Input.h"

#include <array>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);

enum class Kind { KeyDown, KeyUp, KeyUpNextFrame, PointerDown, PointerMove, PointerUp, MouseMove };
struct Pending {
    Kind kind;
    KeyCode key = KeyCode::None;
    Vector2 pos;
    int pointer = 0;
};

// down and up last one frame, held lasts until the release. Slot 0 stays false, because Press and
// Release turn away index 0.
struct InputState {
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
    std::vector<Pending> queue;
    std::vector<KeyCode> releaseNext;  // taps: up one frame after down
    Vector2 mouse;
    // Pointers now down, by id; the size is the touch count, and a repeated down of one id counts
    // once.
    std::map<int, bool> pressed;
};

void BeginFrame();

// The initialiser of hooked runs once, so a reset replaces the state without registering again.
// Both handlers call S themselves and must not run while that initialiser is still at work.
InputState& S() {
    static InputState s;
    static bool hooked = [] {
        Engine::AddHook(FramePhase::BeginFrame, "input", [] { BeginFrame(); }, -100);
        Engine::AddResetHandler("input", [] { S() = InputState{}; });
        return true;
    }();
    (void)hooked;
    return s;
}

// Sends None and values outside the key range to 0, which callers take as no key, so the arrays
// are never indexed out of bounds.
int Index(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys ? i : 0;
}

KeyCode MouseKey(int button) {
    switch (button) {
        case 0: return KeyCode::Mouse0;
        case 1: return KeyCode::Mouse1;
        case 2: return KeyCode::Mouse2;
        default: return KeyCode::None;
    }
}

void Press(InputState& s, KeyCode k) {
    int i = Index(k);
    if (!i) return;
    s.held[i] = true;
    s.down[i] = true;
}

// A release without a press is ignored and reports no up. down is left set: a key pressed and
// released in one replay shows both down and up, with held false.
void Release(InputState& s, KeyCode k) {
    int i = Index(k);
    if (!i || !s.held[i]) return;
    s.held[i] = false;
    s.up[i] = true;
}

void BeginFrame() {
    auto& s = S();
    s.down.fill(false);
    s.up.fill(false);
    auto release = std::move(s.releaseNext);
    s.releaseNext.clear();
    for (KeyCode k : release) Release(s, k);
    auto queue = std::move(s.queue);
    s.queue.clear();
    const bool covered = Application::screenCovered();
    for (auto& e : queue) {
        if (covered) {
            // The view above takes every touch; only what was already down is let up.
            const bool release = e.kind == Kind::KeyUp || e.kind == Kind::KeyUpNextFrame ||
                                 (e.kind == Kind::PointerUp && s.pressed.count(e.pointer));
            if (!release) continue;
        }
        switch (e.kind) {
            case Kind::KeyDown: Press(s, e.key); break;
            case Kind::KeyUp: Release(s, e.key); break;
            case Kind::KeyUpNextFrame: s.releaseNext.push_back(e.key); break;
            case Kind::MouseMove:
                s.mouse = e.pos;
                EventSystem::PointerMove(e.pos, 0);
                break;
            case Kind::PointerDown:
                if (e.pointer == 0) {
                    s.mouse = e.pos;
                    Press(s, KeyCode::Mouse0);
                }
                s.pressed[e.pointer] = true;
                EventSystem::PointerDown(e.pos, e.pointer);
                break;
            case Kind::PointerMove:
                if (e.pointer == 0) s.mouse = e.pos;
                EventSystem::PointerMove(e.pos, e.pointer);
                break;
            case Kind::PointerUp:
                if (e.pointer == 0) {
                    s.mouse = e.pos;
                    Release(s, KeyCode::Mouse0);
                }
                s.pressed.erase(e.pointer);
                EventSystem::PointerUp(e.pos, e.pointer);
                break;
        }
    }
}

// Indexed by the KeyCode value, so the order must follow the enum; the assertion below checks only
// the count.
constexpr const char* kNames[] = {
    "None",      "Backspace", "Tab",        "Return",     "Escape",      "Space",        "Minus",
    "Equals",    "Alpha0",    "Alpha1",     "Alpha2",     "Alpha3",      "Alpha4",       "Alpha5",
    "Alpha6",    "Alpha7",    "Alpha8",     "Alpha9",     "A",           "B",            "C",
    "D",         "E",         "F",          "G",          "H",           "I",            "J",
    "K",         "L",         "M",          "N",          "O",           "P",            "Q",
    "R",         "S",         "T",          "U",          "V",           "W",            "X",
    "Y",         "Z",         "UpArrow",    "DownArrow",  "LeftArrow",   "RightArrow",   "LeftShift",
    "RightShift", "LeftControl", "RightControl", "Mouse0", "Mouse1",     "Mouse2",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeys, "a name per key");

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
    int i = Index(key);
    return i != 0 && S().down[i];
}
bool Input::GetKey(KeyCode key) {
    int i = Index(key);
    return i != 0 && S().held[i];
}
bool Input::GetKeyUp(KeyCode key) {
    int i = Index(key);
    return i != 0 && S().up[i];
}

bool Input::anyKeyDown() {
    for (int i = 1; i < kKeys; ++i)
        if (S().down[i]) return true;
    return false;
}

bool Input::anyKey() {
    for (int i = 1; i < kKeys; ++i)
        if (S().held[i]) return true;
    return false;
}

bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
Vector3 Input::mousePosition() { return Vector3(S().mouse.x, S().mouse.y, 0); }
int Input::touchCount() { return static_cast<int>(S().pressed.size()); }

void Input::InjectKeyDown(KeyCode key) { S().queue.push_back({Kind::KeyDown, key, {}, 0}); }
void Input::InjectKeyUp(KeyCode key) { S().queue.push_back({Kind::KeyUp, key, {}, 0}); }

// The frame that replays this sees down and held; the next one sees up.
void Input::InjectKeyPress(KeyCode key) {
    InjectKeyDown(key);
    S().queue.push_back({Kind::KeyUpNextFrame, key, {}, 0});
}

void Input::InjectPointerDown(Vector2 screen, int pointerId) {
    S().queue.push_back({Kind::PointerDown, KeyCode::None, screen, pointerId});
}
void Input::InjectPointerMove(Vector2 screen, int pointerId) {
    S().queue.push_back({Kind::PointerMove, KeyCode::None, screen, pointerId});
}
void Input::InjectPointerUp(Vector2 screen, int pointerId) {
    S().queue.push_back({Kind::PointerUp, KeyCode::None, screen, pointerId});
}
// Both events fall in one frame: for pointer 0 the button reads as down and up there, but not as
// held.
void Input::InjectTap(Vector2 screen, int pointerId) {
    InjectPointerDown(screen, pointerId);
    InjectPointerUp(screen, pointerId);
}
void Input::InjectMousePosition(Vector2 screen) {
    S().queue.push_back({Kind::MouseMove, KeyCode::None, screen, 0});
}

// Relies on letters and digits being consecutive in KeyCode: 'c' is A + 2, which is C. Both cases
// of a letter give the same key.
KeyCode Input::KeyFromChar(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    switch (c) {
        case '=': return KeyCode::Equals;
        case '-': return KeyCode::Minus;
        case ' ': return KeyCode::Space;
        case '\n':
        case '\r': return KeyCode::Return;
        case '\t': return KeyCode::Tab;
        case 27: return KeyCode::Escape;
        case 8: return KeyCode::Backspace;
        default: return KeyCode::None;
    }
}

// An out-of-range key becomes index 0 and reads "None".
const char* Input::ToString(KeyCode key) { return kNames[Index(key)]; }
