/*
 * Keeps two records in step: the list of monsters that is counted and a tally of the colliders
 * each has inside the trigger. Entries, exits and deaths change both and call Post when a monster
 * joins or leaves the list. Main and WaitComplete empty both without posting, and ReviceContinue
 * posts the number again.
 */
#include "gameplay/fighters/AlertRange.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "game/data/CharacterMessages.h"

int AlertRange::Count() const {
    return static_cast<int>(std::count_if(monstersInRange.begin(), monstersInRange.end(),
                                          [](const Handle<GameObject>& h) { return static_cast<bool>(h); }));
}

void AlertRange::Start() {
    // Heard for good, also while the trigger is hidden between levels.
    GameStateManager::OnGameStateChanged.Add(this, &AlertRange::OnGameStateChanged);
    EventDispatcherExtension::RegisterListener(this, EventID::OnCharacterDied, &AlertRange::OnCharacterDied,
                                               DispatcherType::Normal);
    Clear();
}

void AlertRange::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag(targetTag)) return;
    GameObject* go = other->gameObject();
    auto it = std::find(monstersInRange.begin(), monstersInRange.end(), go);
    if (it != monstersInRange.end()) {
        ++touching_[go];
        return;
    }
    monstersInRange.emplace_back(go);
    touching_[go] = 1;
    Post();
}

void AlertRange::OnTriggerExit(Collider* other) {
    if (!other || !other->gameObject()->CompareTag(targetTag)) return;
    GameObject* go = other->gameObject();
    auto it = touching_.find(go);
    // A monster already taken out by its death or by Clear has no tally, so its late exit posts
    // nothing.
    if (it == touching_.end()) return;
    // With a body and a hit box inside the tally is 2: the first exit makes it 1 and the monster
    // stays, the second makes it 0 and it goes.
    if (--it->second > 0) return;
    Remove(go);
    Post();
}

void AlertRange::OnCharacterDied(const std::any& obj) {
    const CharacterDiedMsg* msg = std::any_cast<CharacterDiedMsg>(&obj);
    if (!msg) return;
    const GameObject* victim = msg->victim.get();
    if (!victim || std::find(monstersInRange.begin(), monstersInRange.end(), victim) == monstersInRange.end()) return;
    Remove(victim);
    Post();
}

void AlertRange::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Main || current == GameState::WaitComplete)
        Clear();
    else if (current == GameState::ReviceContinue)
        Post();
}

void AlertRange::Remove(const GameObject* go) {
    touching_.erase(go);
    std::erase_if(monstersInRange, [go](const Handle<GameObject>& h) { return !h || h.get() == go; });
}

void AlertRange::Clear() {
    monstersInRange.clear();
    touching_.clear();
}

void AlertRange::Post() {
    // Destroyed monsters leave no exit behind; they are not counted.
    std::erase_if(monstersInRange, [this](const Handle<GameObject>& h) {
        if (h) return false;
        // The tally is keyed by address, so a leftover entry could be mistaken for that of a new
        // monster created at the same address.
        touching_.erase(h.identity());
        return true;
    });
    EventDispatcherExtension::PostEvent(this, EventID::OnEmemyNearAlert, Count());
}
