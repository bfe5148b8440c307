#pragma once
// The letter block of a letter mission: a box that shows one letter, marks it on the minimap and reports
// its letter once when the player's character runs into it, then goes back to the pool.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Material.h"

class MeshRenderer;
class SpriteRenderer;

class InteractTextBlockController : public MonoBehaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kPickupSound = "Pick_up_Item";

    Handle<MeshRenderer> render;
    // One material per letter, each named by its upper-case letter.
    std::vector<std::shared_ptr<Material>> mats;
    Handle<SpriteRenderer> sr;
    // One minimap sprite per letter, named like the materials.
    std::vector<std::string> miniMapSprs;
    std::shared_ptr<Material> currMat;

    // Shows the material and minimap sprite named by the letter in upper case. A letter without them
    // (logged) still reports itself.
    void Init(char l);
    void ChangeMat(std::shared_ptr<Material> mat);
    GameObject* BlockGo() const;
    const std::shared_ptr<Material>& CurrentMat() const { return currMat; }
    // What a collection reports: the material's name, else the letter the block was given.
    std::string Letter() const;

protected:
    void OnTriggerEnter(Collider* other) override;

private:
    void ShowSprite(const std::string& name);

    std::string letter_;
    bool collected_ = false;
};
