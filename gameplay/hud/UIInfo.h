#pragma once
// The information layer of a fight: the mission banner with its intro. The intro is the step between the
// weapon choice and the fight: it fades the banner in, wakes the allies and monsters, fades it out and asks
// the core flow to start the fight.
#include <any>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "gameplay/level/LevelConfig.h"

class UIInfo : public MonoBehaviour {
public:
    static constexpr float kBannerFade = 0.5f;
    static constexpr float kBannerStay = 1.75f;

    Handle<UIAnim> anim;
    // The mission banner faded by the intro, and its text.
    Handle<CanvasGroup> missionTutCanVasGroup;
    Handle<Text> missionTutTxt;

    ::GameMode currGameMode = ::GameMode::CollectLetter;
    std::string missionContent;

    // The intro runs when the show starts without the revive flag; a panel already shown refuses.
    void Show(bool isReborn);
    void Hide();
    // The payload of the finished level set-up: the level's record.
    void OnLevelCreated(const std::any& obj);
    // Whether the mission intro is running.
    bool introRunning() const { return intro_.running(); }

protected:
    void Awake() override;

private:
    Routine MissionIntro();
    Coroutine intro_;
};
