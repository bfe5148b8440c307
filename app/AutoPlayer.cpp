#include "app/AutoPlayer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/TouchPanelEventScript.h"
#include "gameplay/hud/UIInGame.h"
#include "gameplay/level/IngameManager.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/level/MonstersManager.h"
#include "gameplay/world/InputManager.h"
#include "gameplay/world/InteractItemDrop.h"
#include "gameplay/world/InteractTextBlockController.h"
#include "gameplay/world/OpenAbleBoxController.h"

namespace {
// A person's pace: one tap at a time, a look around a few times a second.
constexpr float kTapInterval = 0.6f;
constexpr float kTurnInterval = 0.15f;
// The joystick is held on this pointer while the other one drags to turn.
constexpr int kJoystickPointer = 1;
// Monsters nearer than this are fought before anything else is gone for.
constexpr float kThreatDistance = 10.0f;
// A monster strikes from 6 m; a careful player keeps a little further off, and stops to fire within
// kEngage when it can see the monster.
constexpr float kKeepAway = 7.5f;
constexpr float kEngage = 9.0f;
// Letters and drops are walked right up to; a box is opened by facing it from near by.
constexpr float kItemReach = 0.6f;
constexpr float kBoxReach = 1.5f;

float Flat(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }

// A point of the touch panel that nothing covers, as a person would find one.
bool FreePanelPoint(Vector2& out) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (Vector2 f : {Vector2(0.5f, 0.6f), Vector2(0.5f, 0.45f), Vector2(0.35f, 0.7f), Vector2(0.65f, 0.3f)}) {
        const Vector2 p(w * f.x, h * f.y);
        GameObject* hit = EventSystem::Raycast(p);
        if (hit && EventSystem::GetEventHandler<TouchPanelEventScript>(hit)) {
            out = p;
            return true;
        }
    }
    return false;
}
bool OutOfAmmo(const PlayerController& p) { return p.bulletCartridge <= 0 && p.bulletMagazineLeft <= 0 && !p.IsReloading; }

// Whether nothing solid stands between the character's chest and the monster's body.
bool InSight(const Vector3& from, const Vector3& to) {
    Vector3 eye = from + Vector3(0, 1.3f, 0);
    Vector3 dir = to + Vector3(0, 1.0f, 0) - eye;
    const float length = dir.magnitude();
    if (length < 1.0f) return true;
    dir = dir / length;
    eye = eye + dir * 0.6f;  // out of the character's own body
    RaycastHit hit;
    if (!Physics::Raycast(eye, dir, hit, length - 0.6f, ~Physics::IgnoreRaycastLayer, QueryTriggerInteraction::Ignore))
        return true;
    GameObject* go = hit.gameObject();
    return go && go->CompareTag("Monster");
}
}  // namespace

bool AutoPlayer::CheckStall() {
    if (stalled_) return true;
    const GameState now = GameStateManager::CurrentState();
    const float clock = Time::unscaledTime();
    if (now != watched_) {
        // With the time of play, so a run's log shows how long each state lasted.
        Log::Info(fmt::format("[AutoPlayer] sees {0} at {1:.1f} s", EnumToString(now), clock));
        watched_ = now;
        watchedSince_ = clock;
        return false;
    }
    if (clock - watchedSince_ < kStallSeconds) return false;
    stalled_ = true;
    Log::Error(fmt::format("[AutoPlayer] stalled: the state has been {0} for {1:.0f} s of play; the run ends",
                           EnumToString(now), clock - watchedSince_));
    Application::Quit(kExitStalled);
    return true;
}

void AutoPlayer::Update() {
    if (CheckStall()) return;
    if (VisitStartup() || VisitPopups()) return;
    const GameState now = GameStateManager::CurrentState();
    if (now != state_) {
        if (now == GameState::Load) rolled_ = false;
        resultRolled_ = false;
        // The finger comes off the joystick when the fight stops.
        if (state_ == GameState::Play && walking_ != 0) {
            if (InputManager* input = InputManager::instance.get(); input && input->movingJT)
                if (auto* ring = dynamic_cast<RectTransform*>(input->movingJT->transform()))
                    Input::InjectPointerUp(UI::ScreenPoint(ring), kJoystickPointer);
            walking_ = 0;
        }
        state_ = now;
    }
    if (VisitShop()) return;
    switch (now) {
        case GameState::Main:
            if (VisitRewards()) return;
            if (VisitInApp()) return;
            VisitMain();
            return;
        case GameState::Play: if (!VisitCards()) Fight(); return;
        case GameState::GameOver:
        case GameState::Complete: VisitResult(); return;
        default: return;
    }
}

bool AutoPlayer::Up(const Handle<UIAnim>& panel) { return panel && panel->status() == UIAnimStatus::IsShow; }

bool AutoPlayer::Press(Button* button) {
    if (!Shows(button) || Time::unscaledTime() < nextTap_) return false;
    auto* rect = dynamic_cast<RectTransform*>(button->transform());
    if (!rect) return false;
    // What was pressed, so that a run's log tells what the player did between and in the fights.
    Log::Info("[AutoPlayer] taps " + button->gameObject()->name);
    Input::InjectTap(UI::ScreenPoint(rect));
    nextTap_ = Time::unscaledTime() + kTapInterval;
    return true;
}

bool AutoPlayer::Target(Vector3& out, bool& monster, float& reach) const {
    monster = true;
    reach = kEngage;
    IngameManager* level = IngameManager::instance.get();
    PlayerController* player = level ? level->playerController.get() : nullptr;
    if (!player) return false;
    const Vector3 here = player->transform()->position();
    bool found = false;
    auto consider = [&](const Vector3& p, float near = kItemReach) {
        if (!found || Flat(here, p) < Flat(here, out)) {
            out = p;
            reach = near;
        }
        found = true;
    };
    // With no bullets left, what lies on the floor (a gun brings its ammunition) comes first.
    if (OutOfAmmo(*player)) {
        for (InteractItemDrop* drop : Object::FindObjectsOfType<InteractItemDrop>()) consider(drop->transform()->position());
        if (found) {
            monster = false;
            return true;
        }
    }
    // A monster close by is dealt with first; the careless player does not look.
    Vector3 nearest;
    bool threat = false;
    if (MonstersManager* monsters = level->monsterManager.get())
        for (const auto& h : monsters->list)
            if (MonsterController* m = h.get(); m && m->isActive && !m->isDead && m->gameObject()->activeInHierarchy()) {
                const Vector3 p = m->transform()->position();
                if (Flat(here, p) < kThreatDistance && (!threat || Flat(here, p) < Flat(here, nearest))) nearest = p;
                threat = threat || Flat(here, p) < kThreatDistance;
            }
    if (threat && !careless_) {
        out = nearest;
        return true;
    }
    MissionManager* mission = MissionManager::instance.get();
    const GameMode mode = level->CurrLevelConfig().gameMode;
    if (mission && mode == GameMode::CollectLetter)
        for (const auto& b : mission->spawnedBlocks)
            if (b && b->gameObject()->activeInHierarchy()) consider(b->transform()->position());
    if (mission && mode == GameMode::MysteryBox) {
        for (const auto& b : mission->canOpenBoxes)
            if (b && b->gameObject()->activeInHierarchy() && !b->isPickup) consider(b->transform()->position(), kBoxReach);
        // What the boxes gave lies on the floor until it is walked over.
        for (InteractItemDrop* drop : Object::FindObjectsOfType<InteractItemDrop>())
            consider(drop->transform()->position());
    }
    if (found) {
        monster = false;
        return true;
    }
    if (MonstersManager* monsters = level->monsterManager.get())
        for (const auto& h : monsters->list)
            if (MonsterController* m = h.get(); m && m->isActive && !m->isDead && m->gameObject()->activeInHierarchy())
                consider(m->transform()->position(), kEngage);
    return found;
}

void AutoPlayer::Fight() {
    IngameManager* level = IngameManager::instance.get();
    PlayerController* player = level ? level->playerController.get() : nullptr;
    InputManager* input = InputManager::instance.get();
    Joystick* joystick = input ? input->movingJT.get() : nullptr;
    if (!player || !joystick) return;
    if (!rolled_) {
        careless_ = std::uniform_real_distribution<float>(0, 1)(rng_) < carelessChance;
        rolled_ = true;
        // With the run's clock (ads and pauses included), so that a long run's log shows how long each took.
        Log::Info(fmt::format("[AutoPlayer] plays this level {} (at {:.0f} s)", careless_ ? "carelessly" : "carefully",
                              Time::unscaledTime()));
    }
    if (!careless_ && player->bulletCartridge <= 0 && player->bulletMagazineLeft > 0 && !player->IsReloading)
        if (auto* screen = Object::FindObjectOfType<UIInGame>()) Press(screen->reloadBulletButton.get());

    if (Time::time() < nextTurn_) return;
    nextTurn_ = Time::time() + kTurnInterval;
    Vector3 target;
    bool monster = false;
    float reach = 0;
    if (!Target(target, monster, reach)) {
        Walk(joystick, 0);
        return;
    }
    const Vector3 here = player->transform()->position();
    const float gap = Flat(here, target);
    // A monster in sight and in reach is the aim's business; one behind a wall is gone round to.
    const bool seen = monster && gap <= kEngage && InSight(here, target);
    NavMeshPath path;
    Vector3 next = target;
    if (NavMesh::CalculatePath(here, target, NavMesh::AllAreas, path) && path.corners.size() > 1) next = path.corners[1];
    Vector3 to = (seen || (!monster && gap <= reach) ? target : next) - here;
    to.y = 0;
    if (to.sqrMagnitude() > 1e-6f) {
        float want = Mathf::Atan2(to.x, to.z) * Mathf::Rad2Deg;
        // Careless: its back to the monster it goes for, walking backwards into the fight.
        if (careless_ && monster) want += 180;
        Turn(Mathf::DeltaAngle(player->transform()->eulerAngles().y, want));
    }
    if (!monster) {
        Walk(joystick, gap > reach ? 1.0f : 0.0f);
        return;
    }
    if (careless_) {
        Walk(joystick, gap > reach ? -1.0f : 0.0f);
        return;
    }
    // Careful: out of a monster's strike, backing off still facing it (the stick works while firing). With
    // nothing to fire and nothing to pick up, backing off would last for ever: it goes in. One behind a wall
    // is near only as the crow flies: backing off from it would hold the player at the wall for good, so it
    // is gone round to until it is seen.
    if (OutOfAmmo(*player)) {
        Walk(joystick, 1.0f);
        return;
    }
    if (seen && gap < kKeepAway) {
        Walk(joystick, -1.0f);
        return;
    }
    Walk(joystick, seen ? 0.0f : 1.0f);
}

void AutoPlayer::Turn(float degrees) {
    IngameManager* level = IngameManager::instance.get();
    PlayerController* player = level ? level->playerController.get() : nullptr;
    Vector2 at;
    if (!player || std::fabs(degrees) <= 2.0f || player->dragHorizontalSpeed <= 0 || !FreePanelPoint(at)) return;
    // At most a quarter turn a drag, so the finger stays on the screen.
    degrees = Mathf::Clamp(degrees, -90.0f, 90.0f);
    const float pixels = degrees / player->dragHorizontalSpeed;
    const float slack = EventSystem::pixelDragThreshold() + 1;
    Input::InjectPointerDown(at);
    Input::InjectPointerMove(at + Vector2(slack, 0));
    Input::InjectPointerMove(at + Vector2(pixels, 0));
    Input::InjectPointerUp(at + Vector2(pixels, 0));
}

void AutoPlayer::Walk(Joystick* joystick, float forward) {
    if (forward == walking_) return;
    auto* ring = dynamic_cast<RectTransform*>(joystick->transform());
    if (!ring || !Shows(joystick)) return;
    const Vector2 centre = UI::ScreenPoint(ring);
    if (walking_ != 0) Input::InjectPointerUp(centre, kJoystickPointer);
    // Pressed well inside the ring, straight ahead or behind: the reading is set at the press.
    if (forward != 0) Input::InjectPointerDown(UI::ScreenPoint(ring, {0.5f, 0.5f + forward * 0.45f}), kJoystickPointer);
    walking_ = forward;
}
