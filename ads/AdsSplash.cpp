/*
 * Runs the start-up of the first scene as a chain of coroutines that ends in loading the game
 * scene. Start prepares the widgets and begins StartUp, which awaits the services in a fixed order
 * because the remote defaults are read from the configuration loaded before them. From there
 * control reaches DOLoadGameScene directly, or through the age gate when no age is on record, by
 * its countdown or by the confirm button. tempAge and _yearSelected carry the picker's state
 * between presses. The gate's buttons stop the running coroutines before starting another, so an
 * old countdown cannot load the scene a second time.
 */
#include "ads/AdsSplash.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <memory>

#include "ads/AdmobHelper.h"
#include "ads/AdsManager.h"
#include "engine/device/Browser.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Format.h"
#include "framework/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "services/ATTHelper.h"
#include "services/FirebaseManager.h"
#include "services/LocalizedManager.h"

// The leading :: is needed: inside the class, plain Log names this very method and hides the
// global logger.
void AdsSplash::Log(const std::string& message) { ::Log::Info(std::string(TAG) + message); }
void AdsSplash::LogWarning(const std::string& message) { ::Log::Warning(std::string(TAG) + message); }
void AdsSplash::LogError(const std::string& message) { ::Log::Error(std::string(TAG) + message); }

namespace {
Handle<AdsSplash>& Instance() {
    static Handle<AdsSplash> instance;
    // Initialised once, on the first call, so the reset handler is registered a single time
    // however often Instance is used.
    static bool hooked = [] {
        Engine::AddResetHandler("AdsSplash", [] { instance = {}; });
        return true;
    }();
    (void)hooked;
    return instance;
}
}  // namespace

AdsSplash* AdsSplash::instance() { return Instance().get(); }

void AdsSplash::Awake() {
    Instance() = Handle<AdsSplash>(this);
    // The picker starts at an age of 13: in 2025 this is 2012. The value only positions the
    // picker; tempAge stays 0 until a year button is pressed, and that 0 is what marks the
    // question as unanswered.
    _yearSelected = DateTime::Now().Year() - 13;
}

void AdsSplash::OnDestroy() {
    // Cleared only by its current holder, so an older splash destroyed late does not wipe out a
    // newer one.
    if (Instance().get() == this) Instance() = {};
}

void AdsSplash::Start() {
    if (GameObject* s = splashScreen.get()) s->SetActive(true);
    if (GameObject* a = actionScreen.get()) a->SetActive(false);
    if (Text* t = textStatus.get()) t->SetText("");
    if (Button* privacy = privacyPolicyButton.get()) {
        if (privacyPolicyLink.empty()) {
            privacy->gameObject()->SetActive(false);
        } else {
            std::string link = privacyPolicyLink;
            // The link is captured by value, so the listener does not depend on this object.
            privacy->onClick.AddListener([link] { Browser::OpenURL(link); });
        }
    }
    // The age gate: no year taken yet, and no confirming before one is.
    if (Button* b = yearConfirmButton.get()) b->gameObject()->SetActive(false);
    // With 2012 as the start, the buttons read 2011 and 2013 while the middle shows dashes. The
    // first press of the left one calls ChooseYear(2011); 2012 itself is reached by then pressing
    // the right one.
    if (Text* t = yearPrevButtonContent.get()) t->SetText(std::to_string(_yearSelected - 1));
    if (Text* t = yearNextButtonContent.get()) t->SetText(std::to_string(_yearSelected + 1));
    if (Text* t = yearSelectContent.get()) t->SetText("- - - -");
    // The listeners hold a handle instead of a raw pointer and check it on each press, so a press
    // after the splash is gone does nothing.
    Handle<AdsSplash> self(this);
    if (Button* b = yearPrevButton.get())
        b->onClick.AddListener([self] {
            if (AdsSplash* s = self.get()) s->ChooseYear(s->_yearSelected - 1);
        });
    if (Button* b = yearNextButton.get())
        b->onClick.AddListener([self] {
            if (AdsSplash* s = self.get()) s->ChooseYear(s->_yearSelected + 1);
        });
    if (Button* b = yearConfirmButton.get()) b->onClick.AddListener(this, &AdsSplash::ConfirmYear);
    // Made here, on the main thread: a service answering from its own thread finds the queue in place.
    (void)MainThreadDispatcher::IsExist();
    StartCoroutine(StartUp());
}

void AdsSplash::SetStatus(const std::string& key, const std::string& english) {
    ShowStatus(english, LocalizedManager::Text(key, english));
}

// Compares with the text on screen, so the widget itself is the memory of the last line. Without a
// textStatus there is nothing to compare with, and each call is logged.
void AdsSplash::ShowStatus(const std::string& english, const std::string& shown) {
    Text* t = textStatus.get();
    // A line said again every frame (the auto-close) is logged once, in English.
    if (t && t->text() == shown) return;
    Log(english);
    if (t) t->SetText(shown);
}

void AdsSplash::Fill(float amount) {
    if (Image* bar = processLoadingImageFill.get()) bar->SetFillAmount(amount);
}

// The limit is tested before the step is added, so the bar may pass it by less than one step:
// 0.245 with a limit of 0.25 becomes 0.255 and then stays. A bar already beyond the limit is not
// pulled back.
void AdsSplash::AddFill(float step, float below) {
    if (Image* bar = processLoadingImageFill.get(); bar && bar->fillAmount() < below)
        bar->SetFillAmount(bar->fillAmount() + step);
}

// The step runs as its own coroutine and is polled once a frame. On a time-out only the waiting
// ends, with a log line and a normal return, so the caller cannot tell it from success and must
// check whatever the step was to provide. Real time is used: a step begun at 3.2 s with a limit of
// 10 is given up on the first frame at or after 13.2 s.
Routine AdsSplash::Await(Routine step, const char* what, float timeOut) {
    Coroutine running = StartCoroutine(std::move(step));
    const float since = Time::realtimeSinceStartup();
    while (running.running()) {
        if (Time::realtimeSinceStartup() - since >= timeOut) {
            LogError(std::string(what) + " TIMEOUT in " + Format::Number(timeOut, "#0"));
            co_return;
        }
        co_await nullptr;
    }
}

Routine AdsSplash::StartUp() {
    initTimeStart_ = DateTime::Now().ticks;
    // Raised before the ad hook is started, because hookDone lowers it and may do so before DOInit
    // has ended.
    loadingAd_ = true;
    float waited = 0;
    Fill(0);

    // Each step is made before it is awaited: no temporary lives across a suspension.
    SetStatus("splash_CheckingATT", "Checking ATT...");
    Routine att = ATTHelper::DOCheckATT();
    co_await Await(std::move(att), "ATT");

    SetStatus("splash_DataManager", "Data manager initialize...");
    // Must come before the Firebase steps: FirebaseManagerInit reads the loaded configuration and
    // gives up without it.
    Routine data = DataManager::DoLoad();
    co_await Await(std::move(data), "Data manager");

    SetStatus("splash_Admob", "Admob initialize...");
    Handle<AdsSplash> self(this);
    // The callback may arrive after the wait for the hook has timed out, or after the splash is
    // gone, so it goes through the handle.
    std::function<void()> hookDone = [self] {
        if (AdsSplash* s = self.get()) s->loadingAd_ = false;
    };
    Routine hook = AdmobHelper::DOInit(std::move(hookDone), false);
    co_await Await(std::move(hook), "Admob");

    SetStatus("splash_Firebase", "Firebase Manager initialize...");
    Routine services = FirebaseManagerInit();
    co_await Await(std::move(services), "Firebase Manager");

    SetStatus("splash_RemoteConfig", "Firebase manager geting remote config...");
    Routine fetch = FirebaseManagerGetRemoteConfig();
    co_await Await(std::move(fetch), "Firebase remote config");

    // The ad hook, on real time: an ad holding the time scale at 0 does not hold the start-up.
    while (loadingAd_ && waited < timeOutLoadAd) {
        co_await WaitForEndOfFrame();
        waited += Time::unscaledDeltaTime();
        if (waited >= timeOutLoadAd) LogError("Admob initialize TIMEOUT in " + Format::Number(waited, "#0"));
        // Grows by 0.01 a frame, so about 25 frames take the bar from 0 to a quarter, where it
        // rests until the next stage.
        AddFill(0.01f, 0.25f);
    }

    // A player who has not told their age yet is asked first; left unanswered, the gate closes by itself
    // and asks again at a later start.
    if (isShowBanner() && actionScreen) {
        Log("Age gate shown");
        actionScreen->SetActive(true);
        StartCoroutine(AutoClose(autoCloseTime));
        // StartUp ends here while the gate is open. AutoClose or ConfirmYear carries on to the
        // game scene.
        co_return;
    }
    StartCoroutine(DOLoadGameScene());
}

// With a configured limit of 2 this is true at counts 0 and 1 and false from 2 on. Before the data
// manager exists the limit is 1.
bool AdsSplash::isShowInterstitial() const {
    const int show = DataManager::instance() ? DataManager::GameConfig()->adShowInterFTUE : 1;
    return Prefs::GetInt(kShowInterstitialKey, 0) < show;
}

void AdsSplash::setIsShowInterstitial(bool) {
    Prefs::SetInt(kShowInterstitialKey, Prefs::GetInt(kShowInterstitialKey, 0) + 1);
    Prefs::Save();
}

bool AdsSplash::isShowBanner() const { return Prefs::GetInt(kShowBannerKey, 0) == 0; }

void AdsSplash::setIsShowBanner(bool) {
    Prefs::SetInt(kShowBannerKey, Prefs::GetInt(kShowBannerKey, 0) + 1);
    Prefs::Save();
}

// Takes a birth year and accepts ages 5 to 50 inclusive. In 2025, 2020 gives 5 and passes while
// 2021 gives 4 and is refused; 1975 gives 50 and passes while 1974 is refused. A refusal disables
// the button that leads further out and leaves _yearSelected and the labels at the last accepted
// year, so the other button continues from there.
void AdsSplash::ChooseYear(int value) {
    tempAge = DateTime::Now().Year() - value;
    auto pressable = [](const Handle<Button>& b, bool on) {
        if (Button* button = b.get()) button->interactable = on;
    };
    auto confirm = [this](bool shown) {
        if (Button* b = yearConfirmButton.get()) b->gameObject()->SetActive(shown);
    };
    if (tempAge < 5) {
        LogError("Age Select too small " + std::to_string(tempAge));
        pressable(yearPrevButton, true);
        pressable(yearNextButton, false);
        confirm(false);
        return;
    }
    if (tempAge > 50) {
        LogError("Age Select too old " + std::to_string(tempAge));
        pressable(yearPrevButton, false);
        pressable(yearNextButton, true);
        confirm(false);
        return;
    }
    // Both are enabled again, since an earlier refusal may have disabled one of them.
    pressable(yearPrevButton, true);
    pressable(yearNextButton, true);
    Log("Age Select " + std::to_string(tempAge));
    _yearSelected = value;
    if (Text* t = yearPrevButtonContent.get()) t->SetText(std::to_string(value - 1));
    if (Text* t = yearNextButtonContent.get()) t->SetText(std::to_string(value + 1));
    if (Text* t = yearSelectContent.get()) t->SetText(std::to_string(value));
    // The countdown in progress has to end first, or it would run beside the new one and load the
    // scene on its own. The new one lasts half as long: with the default of 30 it is 15 s, of
    // which the last 10 show the closing message.
    StopAllCoroutines();
    StartCoroutine(AutoClose(autoCloseTime / 2));
}

// Counts with scaled time, so a time scale of 0 holds the countdown. It rewrites the status and
// the confirm button's visibility every frame: the button appears only in the last ten seconds. At
// the end the scene is loaded without touching the stored counter, which is why the gate returns
// at a later start.
Routine AdsSplash::AutoClose(float length) {
    float counted = 0;
    autoCloseLeft_ = length;
    while (counted < length) {
        const float left = length - counted;
        autoCloseLeft_ = left;
        const bool closing = left < 10;
        if (closing) {
            const std::string seconds = Format::Number(left, "#0");
            ShowStatus("Auto close and show later in " + seconds + "s",
                      LocalizedManager::Format("splash_AutoClose", "Auto close and show later in {0}s", seconds));
        } else {
            SetStatus("splash_Thanks", "Thanks for choosing our game!");
        }
        if (Button* b = yearConfirmButton.get()) b->gameObject()->SetActive(closing);
        co_await nullptr;
        counted += Time::deltaTime();
    }
    autoCloseLeft_ = 0;
    SetStatus("splash_Thanks", "Thanks for choosing our game!");
    if (tempAge == 0) FirebaseManager::LogEvent("year_confirm_auto_close");
    Routine load = DOLoadGameScene();
    co_await std::move(load);
}

// Hides the button at once so it cannot be pressed twice. The button can also appear when no year
// was picked; that press is logged separately and not counted, so the question is asked again.
void AdsSplash::ConfirmYear() {
    if (Button* b = yearConfirmButton.get()) b->gameObject()->SetActive(false);
    if (tempAge == 0) {
        FirebaseManager::LogEvent("year_confirm_click_none");
    } else {
        FirebaseManager::LogEvent("year_confirm_click", EventParams{{"age", EventValue(tempAge)}});
        setIsShowBanner(true);
    }
    autoCloseLeft_ = 0;
    // Must precede StartCoroutine below, otherwise it would stop the scene load as well as the
    // countdown.
    StopAllCoroutines();
    StartCoroutine(DOLoadGameScene());
}

Routine AdsSplash::DOLoadInter(std::function<void(bool)> callback) {
    (void)callback;  // never called
    co_await nullptr;
    float waited = 0;
    bool loading = true;
    SetStatus("splash_Interstitial", "Interstitial initialize...");
    Handle<AdsSplash> self(this);
    // Shared ownership keeps the flag valid for the ad callback even if this coroutine's frame has
    // already been destroyed.
    auto flag = std::make_shared<bool>(true);
    LoadInterstitialAd([self, flag](std::shared_ptr<InterstitialAd> ad) {
        *flag = false;
        if (AdsSplash* s = self.get()) s->interstitialAd = std::move(ad);
    });
    while (loading && waited < timeOutLoadAd) {
        co_await WaitForSecondsRealtime(0.01f);
        loading = *flag;
        waited += Time::unscaledDeltaTime();
        AddFill(0.01f, 0.5f);
        const std::string seconds = Format::Number(waited, "#0");
        ShowStatus("Interstitial loading... " + seconds + "(s)",
                  LocalizedManager::Format("splash_InterstitialLoading", "Interstitial loading... {0}(s)", seconds));
        if (waited >= timeOutLoadAd) LogError("Interstitial loaded TIMEOUT in " + Format::Number(waited, "#0"));
    }
    co_await nullptr;
}

Routine AdsSplash::DOLoadBanner(std::function<void(bool)> callback) {
    (void)callback;  // never called
    co_await nullptr;
    float waited = 0;
    // Nothing ends this wait early: it lasts the full timeOutLoadAd while the bar creeps towards
    // 0.75.
    while (waited < timeOutLoadAd) {
        co_await WaitForSecondsRealtime(0.01f);
        waited += Time::unscaledDeltaTime();
        AddFill(0.01f, 0.75f);
        const std::string seconds = Format::Number(waited, "#0");
        ShowStatus("Banner loading... " + seconds + "(s)",
                  LocalizedManager::Format("splash_BannerLoading", "Banner loading... {0}(s)", seconds));
        if (waited >= timeOutLoadAd) LogError("Banner loaded TIMEOUT in " + Format::Number(waited, "#0"));
    }
    co_await nullptr;
}

// The splash has no interstitial of its own to load; the callback is never called.
void AdsSplash::LoadInterstitialAd(std::function<void(std::shared_ptr<InterstitialAd>)>) {}

Routine AdsSplash::FirebaseManagerInit() {
    // The configuration is dereferenced below, and the data step may have timed out, so its
    // presence is checked here.
    if (!DataManager::instance()) {
        LogError("FirebaseManagerInit: no configuration");
        co_return;
    }
    std::optional<RemoteDefaults> defaults = FirebaseManager::SplashRemoteDefaults(*DataManager::GameConfig());
    Routine check = FirebaseManager::DoCheckStatus(std::move(defaults), kServiceTimeOut);
    co_await std::move(check);
}

Routine AdsSplash::FirebaseManagerGetRemoteConfig() {
    // OnRemoteFetched is static, so a late answer does not need the splash to be alive.
    Routine fetch = FirebaseManager::DoFetchRemoteData(&AdsSplash::OnRemoteFetched, kFetchCacheHours, kServiceTimeOut);
    co_await std::move(fetch);
}

void AdsSplash::OnRemoteFetched(FirebaseStatus status) {
    if (status != FirebaseStatus::Success || !DataManager::instance()) return;
    GameConfig* config = DataManager::GameConfig();
    // Outside input: a timing beyond reason is cut back; a missing key keeps its stated fall-back.
    auto seconds = [](const char* key, float fallback) {
        // Only the upper end is cut: 900 becomes 600, while a fall-back of -1 passes unchanged.
        return std::min(FirebaseManager::RemoteGetValueFloat(key, fallback), kMaxRemoteSeconds);
    };
    // The values are written one by one, so an exception midway leaves the earlier ones new and
    // the later ones as they were.
    try {
        config->buildVersion = FirebaseManager::RemoteGetValueInt("buildVersion", 0);
        config->SetTimePlayToShowAd(seconds("fps_timePlayToShowAd", 1));
        config->SetTimePlayToShowAdReduce(seconds("fps_timePlayToShowAdReduce", -1));
        config->SetTimePlayToShowOpenAd(seconds("fps_timePlayToShowOpenAd", -1));
        config->SetTimeToWaitOpenAd(seconds("fps_timeToWaitOpenAd", -1));
        config->timeToWaitOpenInter = seconds("fps_timeToWaitOpenInter", -1);
    } catch (const std::exception& e) {
        ::Log::Exception(e, TAG);
    }
    FirebaseManager::LogStatus();
}

Routine AdsSplash::DOLoadGameScene() {
    Log("DOLoadGameScene");
    if (GameObject* s = splashScreen.get()) s->SetActive(true);
    if (GameObject* a = actionScreen.get()) a->SetActive(false);

    // On a first start the consent is asked in the game scene: the networks start only after its answer.
    if (const ::UserData* user = DataManager::UserData(); user && !user->didShownGDPRConsent) {
        Log("DOLoadGameScene: the ads start once the consent is answered");
    } else {
        SetStatus("splash_AdsManager", "Ads manager init...");
        Routine ads = AdsManager::DOInit(false);
        co_await Await(std::move(ads), "Ads manager");
    }
    AdsManager::ShowBanner();

    SetStatus("splash_LoadingGame", "Loading game scene...");
    const bool byName = !loadSceneName.empty();
    std::shared_ptr<AsyncOperation> load = byName ? SceneManager::LoadSceneAsync(loadSceneName, loadMode)
                                                  : SceneManager::LoadSceneAsync(loadSceneIndex, loadMode);
    // Without a load operation the coroutine stops and the splash stays on screen.
    if (!load) {
        LogError("DOLoadGameScene: no scene " + (byName ? loadSceneName : "#" + std::to_string(loadSceneIndex)));
        co_return;
    }
    // Held at 0.9 so the last line is said before the scene takes over (a single load ends this one).
    load->allowSceneActivation = false;
    while (true) {
        co_await WaitForEndOfFrame();
        // While activation is held back, progress stops at 0.9; waiting for 1.0 here would never
        // end.
        if (load->progress() >= 0.9f) break;
        AddFill(0.01f, 1.0f);
    }
    SetStatus("splash_GameActive", "Load game scene active...");
    Fill(1);
    load->allowSceneActivation = true;
    co_await load;
    // Looked up after the load has finished. This matters for an additive load, where the new
    // scene does not become the active one by itself.
    Scene* scene = byName ? SceneManager::GetSceneByName(loadSceneName) : SceneManager::GetSceneByBuildIndex(loadSceneIndex);
    if (scene) SceneManager::SetActiveScene(scene);
}
