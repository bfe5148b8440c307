/*
 * Polls the announcer each frame after the updates: the running animation and its track time
 * decide when the banner appears, starts its pop over or goes.
 */
#include "gameplay/hud/KillStreakView.h"

#include <algorithm>

#include "services/LocalizedManager.h"

void KillStreakView::Start() {
    if (GameObject* b = banner.get()) b->SetActive(false);
}

void KillStreakView::LateUpdate() {
    SkeletonAnimation* a = announcer.get();
    GameObject* b = banner.get();
    if (!a || !b) return;
    const std::string& running = a->isPlaying() ? a->currentAnimation() : std::string();
    if (running.empty()) {
        if (b->activeSelf()) b->SetActive(false);
        shown_.clear();
        return;
    }
    // A new streak while one shows starts the pop again.
    if (running != shown_ || a->trackTime() < since_) {
        shown_ = running;
        auto it = captions.find(running);
        // The caption is looked up in the text tables under "KillStreak_<animation>".
        if (Text* t = caption.get())
            t->SetText(it != captions.end() ? LocalizedManager::Text("KillStreak_" + running, it->second) : running);
        b->SetActive(true);
    }
    // Kept for the next frame, where a smaller track time means the same animation has started
    // over.
    since_ = a->trackTime();
    const float k = popTime > 0 ? std::clamp(since_ / popTime, 0.0f, 1.0f) : 1.0f;
    // With popScale 1.6 and popTime 0.25, a track time of 0.1 gives k = 0.4 and a scale of 1.36;
    // from 0.25 on it stays 1.
    const float scale = popScale + (1 - popScale) * k;
    b->transform()->SetLocalScale(Vector3(scale, scale, 1));
}
