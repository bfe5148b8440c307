#pragma once
// The three-card popup, as far as a picked-up chest needs it: shown with given cards, and its close
// callback told once whether a card was claimed.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "gameplay/hud/InteractData.h"

class PopupSkillSelect : public MonoBehaviour {
public:
    using HideCallback = std::function<void(bool claimed)>;

    static inline Handle<PopupSkillSelect> instance;

    HideCallback onHide;
    int claimCount = 0;
    std::vector<std::shared_ptr<InteractData>> cards;

    // Without a popup in the scene the callback hears false at once, so a caller that froze the game gets
    // it back.
    static void Show(std::vector<std::shared_ptr<InteractData>> data, HideCallback onHide);
    void Hide();
    // An offer is on screen and not yet answered.
    static bool IsOpen();

protected:
    void Awake() override { instance = this; }
};
