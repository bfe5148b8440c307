#pragma once
// The information layer of a fight: the mission banner with its intro, the counters of the level's mission
// (letters, killed monsters or found items), the humans still alive and the player's health and ammunition
// bars. Filled once per level from the level's record, then kept current by the bus while shown.
//
// The intro is the step between the weapon choice and the fight: it fades the banner in, wakes the allies
// and monsters, fades the banner out and asks the core flow to start the fight.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/GameState.h"
#include "framework/UIAnim.h"
#include "game/data/LevelConfig.h"

// One letter of a letter mission's word.
struct LetterDatum {
    explicit LetterDatum(char16_t c);
    char16_t letter = 0;  // upper-cased
    bool isCollected = false;
};

class UIInfo : public MonoBehaviour {
public:
    static constexpr float kBannerFade = 0.5f;
    static constexpr float kBannerStay = 1.75f;

    Handle<UIAnim> anim;
    // Six hex digits without "#": a done count or letter, and an open one.
    std::string hightLightColorHex = "FFD200";
    std::string normalColorHex = "FFFFFF";
    Handle<RectTransform> missionTopInforTF;
    // The mission banner faded by the intro, and its text.
    Handle<CanvasGroup> missionTutCanVasGroup;
    Handle<Text> missionTutTxt;
    Handle<Text> humanCountTxt;
    Handle<GameObject> humanInfoContainer;
    Handle<Text> monsterCountTxt;
    Handle<GameObject> monsterInfoContainer;
    Handle<GameObject> missionCollectObj;
    Handle<Text> missionContentTxt;
    Handle<GameObject> missionKillAllObj;
    Handle<Text> collectItemsContentTxt;
    Handle<Text> itemsAmountTxt;
    Handle<Text> healthTxt;
    Handle<Image> healthFillImg;
    Handle<GameObject> healthFillContainer;
    Handle<Text> bulletMagazineTxt;
    Handle<Image> bulletMagazineFillImg;
    Handle<GameObject> bulletFillContainer;
    Handle<GameObject> missionInfoContainer;  // not used
    Handle<GameObject> bulletInforContainer;  // not used

    ::GameMode currGameMode = ::GameMode::CollectLetter;
    int itemCollected = 0;
    int totalItemNeed = 0;
    int humantCount = 0;
    int monsterKilledCount = 0;
    int totalMonster = 0;
    std::string missionContent;
    std::vector<LetterDatum> charArray;

    // The intro runs when the show starts without the revive flag; a panel already shown refuses.
    void Show(bool isReborn);
    // Also ends a running intro: a panel taken down asks for no fight.
    void Hide();
    // The payload of the finished level set-up: the level's record.
    void OnLevelCreated(const std::any& obj);
    void ShowAnim();
    bool introRunning() const { return intro_.running(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCharacterDied(const std::any& obj);
    void OnTextBlockCollected(const std::any& obj);
    void OnBulletCountChange(const std::any& obj);
    void OnPlayerHealthChange(const std::any& obj);
    void OnItemCollected(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void Refresh();
    Routine MissionIntro();
    Coroutine intro_;
};
