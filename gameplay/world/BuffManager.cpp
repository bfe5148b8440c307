/*
 * Runs a timer for each buff entry and tells the rest of the game about it through the event bus.
 * A posted kind reaches OnBuffStart, which passes it to DoActive; Find looks up the entry and
 * Acite starts it. LateUpdate then moves the running entries on until DoUpdate ends them.
 * DicBuffesByEventID is an index into buffes, built by Fill on first need, and starting and
 * resetting both depend on it.
 */
#include "gameplay/world/BuffManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/world/MessageBuff.h"

namespace {
// Only while the bus exists: entries end as the game shuts down, after the bus may be gone.
void Post(EventID id, const MessageBuff& message) {
    if (EventDispatcher* bus = EventDispatcher::instance.get()) bus->PostEvent(static_cast<int>(id), message);
}

// Kinds the buff buttons offer; an entry missing for one of them would let a watched ad grant nothing.
constexpr EventID kOfferedKinds[] = {EventID::OnBuffSpeedUp, EventID::OnBuffHiden, EventID::OnBuffAddBullet};
}  // namespace

// Starting a running entry sets its time back to zero and posts OnBuffActive again, with no
// OnBuffDeActive in between.
void BuffData::Acite() {
    elapsed = 0;
    active = true;
    MessageBuff m;
    m.eventID = eventOn;
    Post(EventID::OnBuffActive, m);
}

// Does not ask whether the entry was running, so ResetAll announces an end for idle entries too.
void BuffData::Deactive() {
    elapsed = 0;
    active = false;
    MessageBuff m;
    m.eventID = eventOn;
    Post(EventID::OnBuffDeActive, m);
}

void BuffData::DoUpdate(float dt) {
    if (!active) return;
    // The time is tested before it is advanced. With a totalTime of 10 and steps of 4, the reports
    // carry 0, 0.4 and 0.8, and the next call finds 12 and ends the buff. Listeners must therefore
    // take the end from OnBuffDeActive, not from a process of 1. A totalTime of 0 ends at the
    // first update without a report.
    if (elapsed >= totalTime) {
        Deactive();
        return;
    }
    MessageBuff m;
    m.eventID = eventOn;
    m.process = totalTime > 0 ? elapsed / totalTime : 1.0f;
    m.elapsed = elapsed;
    m.totalTime = totalTime;
    Post(EventID::OnBuffUpdate, m);
    elapsed += dt;
}

void BuffManager::Awake() {
    // Once for the manager's life, heard also while it is disabled.
    GameStateManager::OnGameStateChanged.Add(this, &BuffManager::OnGameStateChanged);
}

void BuffManager::OnDestroy() { GameStateManager::OnGameStateChanged.Remove(this, &BuffManager::OnGameStateChanged); }

// Runs once, so entries added to buffes later are not found. The map holds positions rather than
// pointers, which stay usable if the vector moves its storage.
void BuffManager::Fill() {
    if (filled_) return;
    filled_ = true;
    DicBuffesByEventID.clear();
    for (size_t i = 0; i < buffes.size(); ++i) {
        const EventID kind = buffes[i].eventOn;
        if (kind == EventID::None) continue;
        if (!DicBuffesByEventID.emplace(kind, i).second)
            Log::Error(fmt::format("[BuffManager] buff '{}' is listed twice; the first entry is kept", EnumName(kind)));
    }
}

// Reads the list itself rather than the index, so registration does not depend on Fill having run.
std::vector<EventID> BuffManager::Kinds() const {
    std::vector<EventID> kinds;
    for (const BuffData& b : buffes)
        if (b.eventOn != EventID::None && std::find(kinds.begin(), kinds.end(), b.eventOn) == kinds.end())
            kinds.push_back(b.eventOn);
    return kinds;
}

void BuffManager::OnEnable() {
    for (EventID kind : Kinds()) EventDispatcherExtension::RegisterListener(this, kind, &BuffManager::OnBuffStart);
}

// Works the kinds out afresh, so eventOn values must not change while the component is enabled, or
// a listener stays registered.
void BuffManager::OnDisable() {
    for (EventID kind : Kinds()) EventDispatcherExtension::RemoveListener(this, kind, &BuffManager::OnBuffStart);
}

void BuffManager::Start() {
    Fill();
    for (EventID kind : kOfferedKinds)
        if (!DicBuffesByEventID.contains(kind))
            Log::Warning(fmt::format("[BuffManager] no entry for buff '{}'; starting it will fail", EnumName(kind)));
}

// The pointer leads into buffes and is good only until that vector changes size.
BuffData* BuffManager::Find(EventID kind) {
    Fill();
    auto it = DicBuffesByEventID.find(kind);
    return it == DicBuffesByEventID.end() || it->second >= buffes.size() ? nullptr : &buffes[it->second];
}

void BuffManager::DoActive(EventID kind) {
    BuffData* entry = Find(kind);
    if (!entry) throw std::runtime_error(fmt::format("Cannot found buff '{0}'", EnumName(kind)));
    entry->Acite();
}

// Being const, it does not call Fill: until the index is built, each kind reads as inactive.
bool BuffManager::IsActive(EventID kind) const {
    auto it = DicBuffesByEventID.find(kind);
    return it != DicBuffesByEventID.end() && it->second < buffes.size() && buffes[it->second].active;
}

void BuffManager::ResetAll() {
    Fill();
    // A kind listed twice ends once, through the entry that is kept.
    for (size_t i = 0; i < buffes.size(); ++i) {
        auto it = DicBuffesByEventID.find(buffes[i].eventOn);
        if (it != DicBuffesByEventID.end() && it->second == i) buffes[i].Deactive();
    }
}

void BuffManager::DoInit(GameMode) { ResetAll(); }

// One handler serves all kinds and is not told which event fired, so the payload itself must name
// the kind.
void BuffManager::OnBuffStart(const std::any& payload) {
    // The kind arrives as an id or as its number.
    if (const EventID* kind = std::any_cast<EventID>(&payload)) return DoActive(*kind);
    if (const int* number = std::any_cast<int>(&payload)) return DoActive(static_cast<EventID>(*number));
    Log::Error("[BuffManager] a buff start without its kind; ignored");
}

void BuffManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Main || current == GameState::ReviceContinue) ResetAll();
}

void BuffManager::LateUpdate() {
    const float dt = Time::deltaTime();
    for (BuffData& b : buffes)
        if (b.active) b.DoUpdate(dt);
}
