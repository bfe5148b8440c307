#include "gameplay/hud/UIInfo.h"

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "game/data/DataManager.h"
#include "game/flow/GameCoreManager.h"
#include "gameplay/level/IngameManager.h"
#include "services/FirebaseManager.h"

namespace {
Routine WaitTween(TweenPtr tween) {
    while (tween && tween->IsActive()) co_await nullptr;
}
}  // namespace

void UIInfo::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
}

void UIInfo::Show(bool isReborn) {
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIInfo> self(this);
    a->Show([self, isReborn] {
        UIInfo* s = self.get();
        if (!s || isReborn) return;
        s->intro_ = s->StartCoroutine(s->MissionIntro());
    });
}

void UIInfo::Hide() {
    if (UIAnim* a = anim.get()) a->Hide(nullptr, false);
}

void UIInfo::OnLevelCreated(const std::any& obj) {
    const LevelConfig* level = std::any_cast<LevelConfig>(&obj);
    if (!level) {
        Log::Error("[UIInfo] the finished level's payload is not a level record");
        return;
    }
    currGameMode = level->gameMode;
    missionContent = level->textCollect;
    std::string banner;
    switch (currGameMode) {
        case ::GameMode::KillEnemy: banner = "KILL ALL ENEMY"; break;
        case ::GameMode::CollectLetter: banner = "COLLECT ALL lETTER BOXES"; break;
        case ::GameMode::MysteryBox: banner = "OPEN BOXES"; break;
    }
    if (Text* t = missionTutTxt.get()) t->SetText(banner);
}

Routine UIInfo::MissionIntro() {
    CanvasGroup* banner = missionTutCanVasGroup.get();
    if (banner) {
        banner->gameObject()->SetActive(false);
        banner->alpha = 0;
        banner->gameObject()->SetActive(true);
        co_await WaitTween(Tweens::DOFade(banner, 1, kBannerFade));
    }
    co_await WaitForSeconds(kBannerStay);
    if (IngameManager* level = IngameManager::instance.get()) co_await level->ActiveAllToStart();
    if ((banner = missionTutCanVasGroup.get())) {
        co_await WaitTween(Tweens::DOFade(banner, 0, kBannerFade));
        banner->gameObject()->SetActive(false);
    }
    co_await WaitForEndOfFrame{};
    GameCoreManager::PlayNormal();
    ::UserData* user = DataManager::UserData();
    Text* text = missionTutTxt.get();
    FirebaseManager::LogLevelStart(user ? user->level : 0, text ? text->text() : std::string());
}
