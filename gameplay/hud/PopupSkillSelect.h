#pragma once
// The three-card popup of the fight. It is filled from the card catalogue (the first card, then the two
// claimed least) or with the cards a caller gives, reveals them one after the other on unscaled time,
// takes one claim, and tells its caller once, when it has hidden, whether a card was claimed. The callers
// freeze the game while it is up, so every way it can end (a claim, the close button, a show that was
// refused, nothing to offer) answers the caller.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "game/data/InteractData.h"
#include "gameplay/hud/UICardSkill.h"

class PopupSkillSelect : public MonoBehaviour {
public:
    using HideCallback = std::function<void(bool claimed)>;
    // The reveals of the slots are this far apart.
    static constexpr float kSlotDelay = 0.25f;

    static inline Handle<PopupSkillSelect> instance;

    Handle<UIAnim> anim;
    std::vector<Handle<UICardSkill>> cardSkills;
    // Closes the popup without a claim.
    Handle<Button> closeButton;
    HideCallback onHide;
    int claimCount = 0;
    // The offer of the last fill, as the slots show it in turn.
    std::vector<std::shared_ptr<InteractData>> cards;

    // Draws from the card catalogue.
    static void Show(HideCallback onHide);
    // Slot i shows data[i modulo the count].
    static void Show(std::vector<std::shared_ptr<InteractData>> data, HideCallback onHide);
    void Hide();
    // An offer is on screen and not yet answered.
    static bool IsOpen();
    // A card of this popup may still be claimed.
    bool TakesClaims() const { return claimCount == 0 && static_cast<bool>(onHide); }

    // The catalogue's draw: its first card, then the first two of its cards ordered by claim count (ties
    // in random order). Fewer cards than slots repeat.
    static std::vector<std::shared_ptr<InteractData>> Draw(const std::vector<std::shared_ptr<InteractData>>& list);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Open(std::vector<std::shared_ptr<InteractData>> data, HideCallback hide);
    void FillSlots();
    void OnCardClaimed(const std::any& message);
};
