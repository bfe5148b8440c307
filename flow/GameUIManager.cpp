#include "flow/GameUIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "ads/AdsManager.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "flow/GameCoreManager.h"
#include "flow/LoadGameContent.h"
#include "framework/EventDispatcher.h"
#include "framework/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "gameplay/hud/UIInGame.h"
#include "gameplay/hud/UIInfo.h"
#include "services/DebugMode.h"
#include "services/FirebaseManager.h"
#include "services/LocalizedManager.h"
#include "services/MusicManager.h"
#include "services/SoundManager.h"
#include "services/UIGDPRConsent.h"
#include "ui/FlowCalls.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UIToast.h"

namespace {
constexpr const char* kRemotePlayToShowAd = "fps_timePlayToShowAd";
constexpr const char* kRemoteWaitOpenAd = "fps_timeToWaitOpenAd";

// A whole number from 1 to 3 on the end of a crowd sound's name.
std::string CrowdSound(const char* stem) { return stem + std::to_string(Random::Range(1, 4)); }

// The revive flag of a Ready payload: absent means no revive.
bool ReviveFlag(const std::any& data) {
    if (const bool* flag = std::any_cast<bool>(&data)) return *flag;
    return false;
}

template <class T>
T* Live(const Handle<T>& h) {
    return h.get();
}

// A first start passes through Ready and Play twice (the intro asks for Ready again at its end); a screen
// already up then stays as it is, rather than be asked to show again.
bool Up(const Handle<UIAnim>& anim) {
    const UIAnim* a = anim.get();
    return a && (a->status() == UIAnimStatus::IsShow || a->status() == UIAnimStatus::IsShowing);
}
}  // namespace

UIMainScreen* GameUIManager::MainScreen() {
    GameUIManager* m = instance.get();
    return m ? m->mainScreen.get() : nullptr;
}

UIGameOver* GameUIManager::GameOverScreen() {
    GameUIManager* m = instance.get();
    return m ? m->gameOverScreen.get() : nullptr;
}

bool GameUIManager::IsHideObjectInGame() {
    GameUIManager* m = instance.get();
    if (!m) return false;
    Toggle* t = m->hideObjectInGameToggle.get();
    return t && t->isOn();
}

void GameUIManager::Awake() {
    GameManagerBase::Awake();
    if (UIAnim* cover = splashScreen.get()) cover->gameObject()->SetActive(true);
    startLoadTime = DateTime::Now();
    startLoadSeconds_ = Time::unscaledTime();
    Application::setTargetFrameRate(60);
    // Never removed: the handler lives as long as the game scene.
    EventDispatcherExtension::RegisterListener(this, EventID::OnLevelMapInited, &GameUIManager::OnLevelMapInited);
    for (auto& label : versionText)
        if (Text* t = label.get()) t->SetText(buildVersion);
}

void GameUIManager::Start() {
    GameManagerBase::Start();
    // The dispatcher is made here, on the main thread, so the remote callback can always hand work to it.
    (void)MainThreadDispatcher::IsExist();
    StartCoroutine(LoadGameData());
    if (Toggle* t = hideObjectInGameToggle.get()) {
        CheckHideObject(t->isOn());
        t->onValueChanged.AddListener(this, &GameUIManager::CheckHideObject);
    }
}

void GameUIManager::OnDestroy() {
    Tweens::Kill(this);
    if (instance.get() == this) instance.reset();
}

void GameUIManager::OnLevelMapInited(const std::any& data) {
    if (UIInfo* info = inforScreen.get()) info->OnLevelCreated(data);
}

void GameUIManager::CheckHideObject(bool isOn) {
    for (auto& h : hideObjectInGame) {
        GameObject* go = h.get();
        if (!go) continue;
        CanvasGroup* group = go->GetComponent<CanvasGroup>();
        if (!group) group = go->AddComponent<CanvasGroup>();
        group->alpha = isOn ? 0.0f : 1.0f;
    }
}

void GameUIManager::UITestGameOver() { GameStateManager::GameOver(); }
void GameUIManager::UITestGameComplete() { GameStateManager::WaitComplete(); }

// ------------------------------------------------------------------------------------------- boot

void GameUIManager::OnRemoteFetched(FirebaseStatus status) {
    // May run off the main thread: only the two values are written here.
    if (status == FirebaseStatus::Success && DataManager::UserData() && DataManager::instance()) {
        GameConfig* config = DataManager::GameConfig();
        int play = FirebaseManager::RemoteGetValueInt(kRemotePlayToShowAd, 15);
        int wait = FirebaseManager::RemoteGetValueInt(kRemoteWaitOpenAd, 5);
        config->SetTimePlayToShowAd(static_cast<float>(play > 0 ? play : 15));
        config->SetTimeToWaitOpenAd(static_cast<float>(wait > 0 ? wait : 5));
    }
    std::string name = EnumToString(status);
    try {
        MainThreadDispatcher::Enqueue([name] {
            DebugMode::Log("DoFetchRemoteData_" + name);
            DebugMode::Log(ToJsonText(*DataManager::GameConfig()));
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("[GameUIManager] the remote outcome could not be logged: ") + e.what());
    }
}

Routine GameUIManager::LoadGameData() {
    UIToast::ShowLoading(LocalizedManager::Text("BootLoading", "Loading...Please wait!!"), 3);
    co_await DataManager::DoLoad();
    float since = Time::unscaledTime();
    bool told = false;
    while (!DataManager::IsLoaded()) {
        if (!told) DebugMode::Log("Load game data...");
        if (!told && Time::unscaledTime() - since >= kRecordWait) {
            // The wait goes on (nothing can start without the record), but once said is enough.
            told = true;
            Log::Error("[GameUIManager] the player's record did not load");
            UIToast::ShowError(LocalizedManager::Text("DataNotLoaded", "The game data could not be loaded"));
        }
        co_await nullptr;
    }

    ::UserData* user = DataManager::UserData();
    if (user && !user->didShownGDPRConsent) {
        if (UIGDPRConsent* popup = gdprConsentPopup.get()) {
            bool answered = false;
            popup->onChangedConsent = [&answered] { answered = true; };
            // The loading notice's blocker would take the first taps meant for the popup.
            UIToast::Hide();
            popup->Show();
            while (!answered) co_await nullptr;
            popup->onChangedConsent = nullptr;
            if (::UserData* u = DataManager::UserData()) u->didShownGDPRConsent = true;
        } else {
            Log::Warning("[GameUIManager] no consent popup in the scene; asked at a later start");
        }
    }

    co_await AdsManager::DOInit(false);

    GameConfig* config = DataManager::GameConfig();
    co_await FirebaseManager::DoCheckStatus(FirebaseManager::BootRemoteDefaults(*config), 2.5f);
    co_await FirebaseManager::DoFetchRemoteData(&GameUIManager::OnRemoteFetched, 12, 2.5f);

    if (::UserData* u = DataManager::UserData()) {
        int bundle = DataManager::GameConfig()->bundleVersion;
        if (u->versionInstall() == 0) {
            u->SetVersionInstall(bundle);
            FirebaseManager::SetUser("Type", std::string("New"));
        } else if (u->versionInstall() != bundle) {
            FirebaseManager::SetUser("Type", std::string("Update"));
        }
        u->SetVersionCurrent(bundle);
    }

    GameStateManager::Load();

    // Main may already have been left again (a first start goes on to the fight at once): it is latched.
    auto coverWait = [] {
        return std::clamp(DataManager::GameConfig()->timeToWaitOpenAd(), 0.0f, kMaxCoverWait);
    };
    while (!mainReached_ || Time::unscaledTime() - startLoadSeconds_ < coverWait()) co_await nullptr;
    if (UIAnim* cover = splashScreen.get()) cover->Hide();
    booted_ = true;
    auto seconds = static_cast<int>(Time::unscaledTime() - startLoadSeconds_);
    DebugMode::Log(fmt::format("loadGameIn: {}s", seconds));
}

// ------------------------------------------------------------------------------------------- states

void GameUIManager::MainGame(const std::any&) {
    mainReached_ = true;
    // The others go first: a screen still moving in would make the main screen's show be refused.
    if (UIInGame* s = inGameScreen.get()) s->Hide();
    if (UIGameOver* s = gameOverScreen.get()) s->Hide();
    if (UIPopupSkin* s = shopScreen.get()) s->Hide();
    if (UIInfo* s = inforScreen.get()) s->Hide();
    if (UIMainScreen* s = mainScreen.get()) {
        Handle<GameUIManager> self(this);
        s->Show(nullptr, [self] {
            if (GameUIManager* m = self.get()) m->CheckFirstStart();
        });
    } else {
        CheckFirstStart();
    }
}

void GameUIManager::CheckFirstStart() {
    UILoadGame::Hide();
    if (DataManager::IsFirstTime && DataManager::GameConfig()->playAtFirstTime == 1) {
        DataManager::IsFirstTime = false;
        GameCoreManager::PlayNormal();
    }
}

void GameUIManager::LoadGame(const std::any&) {
    // A fight left during its slow motion must not slow down the load or lose the next level to a late
    // GameOver.
    Tweens::Kill(this);
    pausedInLeadIn_ = resumedLeadIn_ = false;
    SoundManager::Play("ReloadAug");
    Time::setTimeScale(1);
    LoadGameContent::PrepairDataToPlay(0, [] { GameStateManager::Main(false); });
}

void GameUIManager::InitGame(const std::any&) {
    for (auto& h : UIAnimManager::PopupList)
        if (UIAnim* popup = h.get()) popup->Hide();
    Tweens::Kill(this);
}

void GameUIManager::ReadyGame(const std::any& data) {
    if (ready_.running()) StopCoroutine(ready_);
    ready_ = StartCoroutine(ReadyStep(ReviveFlag(data)));
}

Routine GameUIManager::ReadyStep(bool revive) {
    while (UILoadGame::currentProcess < 1) {
        UILoadGame::Process(0, 1, -1, "");
        co_await nullptr;
    }
    UILoadGame::Hide();
    // A fight left while the bar filled has nothing to show any more.
    GameState now = GameStateManager::CurrentState();
    if (now != GameState::Ready && now != GameState::Play) co_return;
    if (UIMainScreen* s = mainScreen.get()) s->Hide();
    if (UIInfo* s = inforScreen.get(); s && !Up(s->anim)) s->Show(revive);
}

void GameUIManager::PlayGame(const std::any&) {
    if (UIInGame* s = inGameScreen.get(); s && !Up(s->anim)) s->Show();
}

// The pause button stays up through the lead-in to a lost fight, and a resume always goes to Play: the
// lead-in's GameOver still follows such a resume, else a dead player would be left in a fight forever.
void GameUIManager::PauseGame(const std::any&) { pausedInLeadIn_ = GameStateManager::Last() == GameState::WaitGameOver; }

void GameUIManager::ResumeGame(const std::any&) {
    resumedLeadIn_ = pausedInLeadIn_;
    pausedInLeadIn_ = false;
}
void GameUIManager::RestartGame(const std::any&) { GameStateManager::Load(); }
void GameUIManager::NextGame(const std::any& data) { GameStateManager::Load(data); }

void GameUIManager::WaitingGameOver(const std::any& data) {
    pausedInLeadIn_ = resumedLeadIn_ = false;
    MusicManager::Stop(0);
    StartSlowMotion();
    SoundManager::Play(CrowdSound("sfx_crowd_oohs_0"));
    Handle<GameUIManager> self(this);
    Tweens::DelayedCall(kGameOverDelay, [self, data] {
        GameState now = GameStateManager::CurrentState();
        GameUIManager* m = self.get();
        bool resumed = m && m->resumedLeadIn_ && now == GameState::Play;
        if (m) m->resumedLeadIn_ = false;
        if (now == GameState::WaitGameOver || resumed) GameStateManager::GameOver(data);
    })->SetId(this);
}

// The slow motion runs on real time and leaves the time scale alone while the game is paused; a pause
// that outlasts it resumes at normal speed.
void GameUIManager::StartSlowMotion() {
    auto value = std::make_shared<float>(1.0f);
    Tween::To([value] { return *value; },
              [value](float v) {
                  *value = v;
                  if (GameStateManager::CurrentState() != GameState::Pause) Time::setTimeScale(v);
              },
              kSlowMotionScale, kSlowMotionTime)
        ->SetDelay(kSlowMotionDelay)
        ->SetEase(Ease::Linear)
        ->SetUpdate(true)
        ->SetId(this)
        ->OnComplete([] {
            if (GameStateManager::CurrentState() == GameState::Pause) {
                if (GameCoreManager* core = GameCoreManager::instance.get()) core->timeScaleAtPause = 1;
                return;
            }
            Time::setTimeScale(1);
        });
}

void GameUIManager::WaitingGameComplete(const std::any&) {
    SoundManager::Play(CrowdSound("sfx_crowd_applause_0"));
    MusicManager::Stop(0);
}

void GameUIManager::RebornContinueGame(const std::any&) {}
void GameUIManager::RebornCheckPointGame(const std::any&) {}

void GameUIManager::GameOver(const std::any& data) {
    if (UIInGame* s = inGameScreen.get()) s->Hide();
    if (UIInfo* s = inforScreen.get()) s->Hide();
    if (UIGameOver* s = gameOverScreen.get()) s->Show(GameState::GameOver, data);
    SoundManager::Play("SFX_Lose");
}

void GameUIManager::CompleteGame(const std::any& data) {
    if (UIInGame* s = inGameScreen.get()) s->Hide();
    if (UIInfo* s = inforScreen.get()) s->Hide();
    if (UIGameOver* s = gameOverScreen.get()) s->Show(GameState::Complete, data);
    SoundManager::Play("SFX_Win");
}

void GameUIManager::GoToShop(const std::any& data) {
    GameManagerBase::GoToShop(data);
    if (UIMainScreen* s = mainScreen.get()) s->Hide();
    if (UIPopupSkin* s = shopScreen.get()) s->Show();
}

void GameUIManager::LoadMain(const std::any& data) { GameManagerBase::LoadMain(data); }
void GameUIManager::GoToInitWave(const std::any& data) { GameManagerBase::GoToInitWave(data); }

// The fight asks through this whether its objects are hidden.
namespace {
[[maybe_unused]] const bool kFlowUICallsSet = [] {
    FlowCalls::Get().isHideObjectInGame = [] { return GameUIManager::IsHideObjectInGame(); };
    return true;
}();
}  // namespace
