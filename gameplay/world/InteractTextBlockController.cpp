/*
 * Gives a block its letter, shows it as a material and a minimap sprite, and posts it when the
 * player touches the block. Init prepares the block and rearms it, ChangeMat swaps the look
 * afterwards, and both go through ShowSprite. The posted letter follows the current material, so
 * changing the material changes what is collected.
 */
#include "gameplay/world/InteractTextBlockController.h"

#include <algorithm>
#include <cctype>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "services/SoundManager.h"

namespace {
std::string Upper(std::string s) {
    // Taken as unsigned char because std::toupper is undefined for negative values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
}  // namespace

void InteractTextBlockController::Init(char l) {
    letter_ = Upper(std::string(1, l));
    // Cleared only here, so a block reused from the pool must go through Init before it can be
    // collected again.
    collected_ = false;
    // Empty entries in the list are skipped; 'a' becomes "A" and matches the material named "A".
    auto mat = std::find_if(mats.begin(), mats.end(), [&](const auto& m) { return m && m->name == letter_; });
    currMat = mat != mats.end() ? *mat : nullptr;
    if (!currMat) Log::Warning("[InteractTextBlockController] no material for the letter '" + letter_ + "'");
    if (MeshRenderer* r = render.get()) r->SetSharedMaterial(currMat);
    ShowSprite(letter_);
}

void InteractTextBlockController::ChangeMat(std::shared_ptr<Material> mat) {
    currMat = std::move(mat);
    if (MeshRenderer* r = render.get()) r->SetSharedMaterial(currMat);
    // letter_ is left alone, so with a null material Letter falls back to the one given to Init.
    ShowSprite(currMat ? Upper(currMat->name) : std::string());
}

void InteractTextBlockController::ShowSprite(const std::string& name) {
    const bool known = std::find(miniMapSprs.begin(), miniMapSprs.end(), name) != miniMapSprs.end();
    if (!known) Log::Warning("[InteractTextBlockController] no minimap sprite for '" + name + "'");
    if (SpriteRenderer* s = sr.get()) s->sprite = known ? name : std::string();
}

GameObject* InteractTextBlockController::BlockGo() const {
    const MeshRenderer* r = render.get();
    return r ? r->gameObject() : nullptr;
}

std::string InteractTextBlockController::Letter() const { return currMat ? currMat->name : letter_; }

void InteractTextBlockController::OnTriggerEnter(Collider* other) {
    if (collected_ || !Alive(other) || !other->CompareTag(kPlayerTag)) return;
    // Reported once: a second touch before the block is back in the pool counts nothing.
    collected_ = true;
    EventDispatcherExtension::PostEvent(this, EventID::OnTextBlockCollected, Letter());
    SoundManager::Play(kPickupSound);
    ObjectPool::Recycle(gameObject());
}
