#pragma once
// The player's alert trigger: keeps the monsters near the player and posts their number (OnEmemyNearAlert)
// whenever it changes, for the in-game screens.
#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Core.h"
#include "framework/GameState.h"

class AlertRange : public MonoBehaviour {
public:
    Handle<GameObject> source;  // not read
    std::string targetTag = "Monster";
    std::vector<Handle<GameObject>> monstersInRange;

    // Monsters listed now, destroyed ones left out.
    int Count() const;

protected:
    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    void OnCharacterDied(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void Remove(const GameObject* go);
    void Clear();
    void Post();

    // How many of each listed monster's tagged colliders are inside. A monster with a body and a hit box
    // is listed once and stays listed until the last of them has left.
    std::unordered_map<const GameObject*, int> touching_;
};
