/*
 * Keeps the mission panel in step with the level. OnLevelCreated copies the level's record into
 * the counters and picks the widgets for its game mode; after that each bus handler changes its
 * own count and calls Refresh, which redraws the current mode's line from the stored values.
 * Health and ammunition skip Refresh and are drawn straight from their payloads. Show starts the
 * intro coroutine, whose last steps ask for the fight, so stopping it early also holds back that
 * request.
 */
#include "gameplay/hud/UIInfo.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "game/data/CharacterMessages.h"
#include "game/data/DataManager.h"
#include "gameplay/level/IngameManager.h"
#include "services/FirebaseManager.h"
#include "services/LocalizedManager.h"
#include "services/TextCase.h"
#include "ui/FlowCalls.h"

namespace {
void SetActive(const Handle<GameObject>& go, bool active) {
    if (GameObject* g = go.get()) g->SetActive(active);
}

void SetText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->SetText(value);
}

// 0 when there is nothing to divide by: a weapon without a magazine, a fighter without health.
float Fill(float part, float whole) { return whole > 0 ? std::clamp(part / whole, 0.0f, 1.0f) : 0.0f; }

// The result goes through the formatter, which puts the needed amount at {0}. Null means the item
// has no mission text, and the caller then leaves the label alone. The closing colon matters: the
// banner turns it into an exclamation mark.
const char* ItemFormat(eItemInBox item) {
    switch (item) {
        case eItemInBox::Pistol: return "Find {0} Pistols:";
        case eItemInBox::Shotgun: return "Find {0} Shotguns:";
        case eItemInBox::Sniper: return "Find {0} Snipers:";
        case eItemInBox::Ak: return "Find {0} Ak:";
        case eItemInBox::Gatling: return "Find {0} Gatlings:";
        case eItemInBox::Boots: return "Find {0} Boots:";
        case eItemInBox::InviCape: return "Find {0} InviCapes:";
        default: return nullptr;
    }
}

// Its format's key in the text tables.
std::string ItemFormatKey(eItemInBox item) { return std::string("Find") + EnumName(item) + "Format"; }

// Wraps a value in a rich-text tag: "FFD200" and "2" give <color=#FFD200>2</color>. The # is added
// here, so the hex string must come without it.
std::string Colored(const std::string& hex, const std::string& value) {
    return fmt::format("<color=#{0}>{1}</color>", hex, value);
}

// One UTF-16 unit per character of the word; the letters are A to Z.
std::u16string Units(const std::string& utf8) { return std::u16string(utf8.begin(), utf8.end()); }
}  // namespace

// Only a to z are shifted, for example b (98) - 97 + 65 = 66, which is B. Other characters are
// kept as they are.
LetterDatum::LetterDatum(char16_t c) : letter(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c) {}

void UIInfo::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
}

// Each registration here needs its twin in OnDisable. Events posted while the panel is disabled
// are not counted.
void UIInfo::OnEnable() {
    using E = EventDispatcherExtension;
    E::RegisterListener(this, EventID::OnCharacterDied, &UIInfo::OnCharacterDied);
    E::RegisterListener(this, EventID::OnTextBlockCollected, &UIInfo::OnTextBlockCollected);
    E::RegisterListener(this, EventID::OnBulletCountChange, &UIInfo::OnBulletCountChange);
    E::RegisterListener(this, EventID::OnPlayerHealthChange, &UIInfo::OnPlayerHealthChange);
    E::RegisterListener(this, EventID::OnItemCollected, &UIInfo::OnItemCollected);
    GameStateManager::OnGameStateChanged.Add(this, &UIInfo::OnGameStateChanged);
}

void UIInfo::OnDisable() {
    using E = EventDispatcherExtension;
    E::RemoveListener(this, EventID::OnCharacterDied, &UIInfo::OnCharacterDied);
    E::RemoveListener(this, EventID::OnTextBlockCollected, &UIInfo::OnTextBlockCollected);
    E::RemoveListener(this, EventID::OnBulletCountChange, &UIInfo::OnBulletCountChange);
    E::RemoveListener(this, EventID::OnPlayerHealthChange, &UIInfo::OnPlayerHealthChange);
    E::RemoveListener(this, EventID::OnItemCollected, &UIInfo::OnItemCollected);
    GameStateManager::OnGameStateChanged.Remove(this, &UIInfo::OnGameStateChanged);
}

void UIInfo::Show(bool isReborn) {
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIInfo> self = this;
    a->Show([self, isReborn] {
        UIInfo* info = self.get();
        // After a revive the panel comes back without the intro, so neither the wake-up of the
        // level nor the start request is repeated from here.
        if (!info || isReborn) return;
        // An earlier intro is ended first; two running together would fade the same banner and
        // each ask for the fight.
        info->StopCoroutine(info->intro_);
        info->intro_ = info->StartCoroutine(info->MissionIntro());
    });
}

void UIInfo::Hide() {
    StopCoroutine(intro_);
    if (UIAnim* a = anim.get()) a->Hide();
}

void UIInfo::ShowAnim() {
    if (RectTransform* r = missionTopInforTF.get()) Tweens::DOAnchorPosY(r, 200, 1);
}

void UIInfo::OnLevelCreated(const std::any& obj) {
    // The cast gives null for any other payload type, and the return comes before any field is
    // touched, so the old level's values stay whole.
    const LevelConfig* config = std::any_cast<LevelConfig>(&obj);
    if (!config) {
        Log::Error("[UIInfo] a level without its record; the panel keeps the last level's");
        return;
    }
    totalMonster = config->totalMonsterCount;
    humantCount = config->limitHumanExist;
    totalItemNeed = config->itemAmount;
    missionContent = config->textCollect;
    currGameMode = config->gameMode;
    // Kills and finds start over with each level, while the human count starts at the level's
    // limit and is lowered by deaths.
    monsterKilledCount = 0;
    itemCollected = 0;

    SetActive(humanInfoContainer, true);
    const bool kill = currGameMode == GameMode::KillEnemy;
    SetActive(monsterInfoContainer, kill);
    SetActive(missionKillAllObj, kill);
    SetActive(missionCollectObj, currGameMode == GameMode::CollectLetter);
    if (Text* t = collectItemsContentTxt.get()) t->gameObject()->SetActive(currGameMode == GameMode::MysteryBox);
    // The health and ammunition bars stay hidden until the state reaches Play, where
    // OnGameStateChanged shows them.
    SetActive(healthFillContainer, false);
    SetActive(bulletFillContainer, false);

    switch (currGameMode) {
        case GameMode::MysteryBox: {
            Text* items = collectItemsContentTxt.get();
            if (const char* format = ItemFormat(config->itemCollectRequire); format && items)
                items->SetText(LocalizedManager::Format(ItemFormatKey(config->itemCollectRequire), format,
                                                        config->itemAmount));
            std::string banner = items ? items->text() : "";
            // The banner reuses the label just written. With 3 pistols and the formats given here,
            // "Find 3 Pistols:" becomes "Find 3 Pistols!", then "FIND 3 PISTOLS!", and the banner
            // reads "OPEN BOXES AND FIND 3 PISTOLS!".
            std::replace(banner.begin(), banner.end(), ':', '!');
            SetText(missionTutTxt, LocalizedManager::Format("OpenBoxesAndFormat", "OPEN BOXES AND {0}",
                                                            TextCase::ToUpper(banner)));
            break;
        }
        case GameMode::KillEnemy:
            SetText(missionTutTxt, LocalizedManager::Text("KillAllEnemy", "KILL ALL ENEMY"));
            break;
        case GameMode::CollectLetter:
            SetText(missionTutTxt, LocalizedManager::Text("CollectAllLetterBoxes", "COLLECT ALL lETTER BOXES"));
            // Cleared first so letters of the last word do not stay in front; each new letter
            // starts as not collected.
            charArray.clear();
            for (char16_t c : Units(missionContent)) charArray.emplace_back(c);
            break;
    }
    // Must come last, since it reads the mode, the counts and the letters set above.
    Refresh();
}

// Only the human count and the current mode's line are written. With 1 of 3 items found, the line
// is a highlighted 1, a slash and a 3 in the normal colour.
void UIInfo::Refresh() {
    SetText(humanCountTxt, std::to_string(humantCount));
    switch (currGameMode) {
        case GameMode::MysteryBox:
            SetText(itemsAmountTxt, Colored(hightLightColorHex, std::to_string(itemCollected)) + "/" +
                                        Colored(normalColorHex, std::to_string(totalItemNeed)));
            break;
        case GameMode::KillEnemy:
            SetText(monsterCountTxt, fmt::format("<color=red>{0}</color>/", monsterKilledCount) +
                                         Colored(normalColorHex, std::to_string(totalMonster)));
            break;
        case GameMode::CollectLetter: {
            // Each letter gets its own colour tag, so with only the C of CAT collected, C is
            // highlighted and A and T keep the normal colour. An empty word clears the text.
            std::string rich;
            if (!missionContent.empty())
                for (const LetterDatum& l : charArray)
                    rich += Colored(l.isCollected ? hightLightColorHex : normalColorHex,
                                    std::string(1, static_cast<char>(l.letter)));
            SetText(missionContentTxt, rich);
            break;
        }
    }
}

// A Team2 death counts as a kill and a Team1 death takes one human away. Kills are counted in
// every mode, though only KillEnemy draws them.
void UIInfo::OnCharacterDied(const std::any& obj) {
    const CharacterDiedMsg* msg = std::any_cast<CharacterDiedMsg>(&obj);
    if (!msg) return;
    if (msg->team == eTeam::Team2) ++monsterKilledCount;
    if (msg->team == eTeam::Team1) --humantCount;
    Refresh();
}

void UIInfo::OnTextBlockCollected(const std::any& obj) {
    const std::string* name = std::any_cast<std::string>(&obj);
    // A block without a name marks nothing.
    if (name && !name->empty()) {
        const char16_t first = static_cast<unsigned char>((*name)[0]);
        // Takes the first matching letter still open, so repeats fill from left to right: in BOOK
        // the first O block marks the second letter, the next O block the third, and a further one
        // changes nothing.
        auto open = std::find_if(charArray.begin(), charArray.end(),
                                 [first](const LetterDatum& l) { return !l.isCollected && l.letter == first; });
        if (open != charArray.end()) open->isCollected = true;
    }
    Refresh();
}

void UIInfo::OnBulletCountChange(const std::any& obj) {
    const std::vector<int>* counts = std::any_cast<std::vector<int>>(&obj);
    // The three values are read by position, so a shorter list is ignored before any indexing.
    if (!counts || counts->size() < 3) return;
    const int left = (*counts)[0], magazine = (*counts)[1], cartridge = (*counts)[2];
    // The loaded rounds are taken off the third value to show the reserve. With 12, 30 and 90 the
    // text is "12/78" and the bar stands at 12 / 30 = 0.4.
    SetText(bulletMagazineTxt, fmt::format("{0}/{1}", left, cartridge - left));
    if (Image* fill = bulletMagazineFillImg.get())
        fill->SetFillAmount(Fill(static_cast<float>(left), static_cast<float>(magazine)));
}

void UIInfo::OnPlayerHealthChange(const std::any& obj) {
    const HealthChangeDatum* d = std::any_cast<HealthChangeDatum>(&obj);
    if (!d) return;
    // The text shows current health alone, the bar its share of the maximum: 45 of 60 fills 0.75.
    SetText(healthTxt, std::to_string(d->current));
    if (Image* fill = healthFillImg.get())
        fill->SetFillAmount(Fill(static_cast<float>(d->current), static_cast<float>(d->max)));
}

void UIInfo::OnItemCollected(const std::any& obj) {
    // The payload is the total found so far, not a step, so it replaces the count and a repeated
    // message does no harm.
    if (const int* found = std::any_cast<int>(&obj)) itemCollected = *found;
    Refresh();
}

void UIInfo::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::ReviceContinue) {
        // OnCharacterDied only ever lowers the human count, so a revive has to add one back here.
        ++humantCount;
        Refresh();
    } else if (current == GameState::Play) {
        SetActive(healthFillContainer, true);
        SetActive(bulletFillContainer, true);
    }
}

// Runs fade in, stay, activation, fade out, then the start request. With a banner that takes at
// least 0.5 + 1.75 + 0.5 = 2.75 seconds plus the activation; without one the fades are skipped and
// the fight is still requested.
Routine UIInfo::MissionIntro() {
    // Locals live at the routine's top level: the compiler mishandles ones scoped around a suspension.
    Handle<CanvasGroup> banner = missionTutCanVasGroup;
    TweenPtr fade;
    if (CanvasGroup* b = banner.get()) {
        b->gameObject()->SetActive(false);
        // Made transparent while inactive, so the banner does not flash at its old opacity before
        // the fade begins.
        b->alpha = 0;
        b->gameObject()->SetActive(true);
        fade = Tweens::DOFade(b, 1, kBannerFade);
    }
    while (fade && fade->IsActive()) co_await WaitForNextFrame{};
    co_await WaitForSeconds(kBannerStay);
    Coroutine activation;
    // The activation runs as a coroutine of the level, and the banner stays up until it has
    // finished.
    if (IngameManager* level = IngameManager::instance.get())
        activation = level->StartCoroutine(level->ActiveAllToStart());
    co_await activation;
    // Dropping the first tween leaves the next loop nothing to wait for if the banner has gone.
    // The handle is asked again after each wait for the same reason.
    fade = nullptr;
    if (CanvasGroup* b = banner.get()) fade = Tweens::DOFade(b, 0, kBannerFade);
    while (fade && fade->IsActive()) co_await WaitForNextFrame{};
    if (CanvasGroup* b = banner.get()) b->gameObject()->SetActive(false);
    co_await WaitForEndOfFrame{};
    FlowCalls::PlayNormal();
    const UserData* user = DataManager::UserData();
    const Text* text = missionTutTxt.get();
    FirebaseManager::LogLevelStart(user ? user->level : 0, text ? text->text() : "");
}

// The role screen hands over to the mission panel through this.
namespace {
// The lambda runs for its side effect during static initialisation; the bool only gives it
// something to initialise.
[[maybe_unused]] const bool kShowInfoSet = [] {
    FlowCalls::Get().showInfo = [](UIInfo& info, bool isReborn) { info.Show(isReborn); };
    return true;
}();
}  // namespace
