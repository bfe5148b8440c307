#include "gameplay/hud/PopupSkillSelect.h"

void PopupSkillSelect::Show(std::vector<std::shared_ptr<InteractData>> data, HideCallback hide) {
    PopupSkillSelect* self = instance.get();
    if (!self) {
        Log::Warning("[PopupSkillSelect] no popup in the scene; nothing shown");
        if (hide) hide(false);
        return;
    }
    self->onHide = std::move(hide);
    self->claimCount = 0;
    self->cards = std::move(data);
    self->gameObject()->SetActive(true);
}

void PopupSkillSelect::Hide() {
    gameObject()->SetActive(false);
    // Each fill is answered once; the callback is taken before it runs.
    HideCallback done = std::move(onHide);
    onHide = nullptr;
    if (done) done(claimCount > 0);
}
