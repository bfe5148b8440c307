#include "gameplay/hud/PopupSkillSelect.h"

#include <utility>

void PopupSkillSelect::Show(std::vector<std::shared_ptr<InteractData>> data, HideCallback hide) {
    PopupSkillSelect* self = instance.get();
    if (!self) {
        Log::Warning("[PopupSkillSelect] no popup in the scene; nothing shown");
        if (hide) hide(false);
        return;
    }
    // A fill over an open one answers the earlier caller first, so its frozen game is not left behind.
    if (HideCallback earlier = std::exchange(self->onHide, nullptr)) earlier(false);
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

bool PopupSkillSelect::IsOpen() {
    PopupSkillSelect* self = instance.get();
    return self && self->onHide && self->gameObject()->activeSelf();
}
