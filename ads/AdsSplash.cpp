#include "ads/AdsSplash.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <memory>

#include "ads/AdmobHelper.h"
#include "ads/AdsManager.h"
#include "engine/device/Browser.h"
#include "engine/storage/Format.h"
#include "framework/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "services/ATTHelper.h"
#include "services/FirebaseManager.h"

void AdsSplash::Log(const std::string& message) { ::Log::Info(std::string(TAG) + message); }
void AdsSplash::LogWarning(const std::string& message) { ::Log::Warning(std::string(TAG) + message); }
void AdsSplash::LogError(const std::string& message) { ::Log::Error(std::string(TAG) + message); }

namespace {
Handle<AdsSplash>& Instance() {
    static Handle<AdsSplash> instance;
    static bool hooked = [] {
        Engine::AddResetHandler("AdsSplash", [] { instance = {}; });
        return true;
    }();
    (void)hooked;
    return instance;
}
}  // namespace

AdsSplash* AdsSplash::instance() { return Instance().get(); }

void AdsSplash::Awake() { Instance() = Handle<AdsSplash>(this); }

void AdsSplash::OnDestroy() {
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
            privacy->onClick.AddListener([link] { Browser::OpenURL(link); });
        }
    }
    // Made here, on the main thread: a service answering from its own thread finds the queue in place.
    (void)MainThreadDispatcher::IsExist();
    StartCoroutine(StartUp());
}

void AdsSplash::SetStatus(const std::string& text) {
    Log(text);
    if (Text* t = textStatus.get()) t->SetText(text);
}

void AdsSplash::Fill(float amount) {
    if (Image* bar = processLoadingImageFill.get()) bar->SetFillAmount(amount);
}

void AdsSplash::AddFill(float step, float below) {
    if (Image* bar = processLoadingImageFill.get(); bar && bar->fillAmount() < below)
        bar->SetFillAmount(bar->fillAmount() + step);
}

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
    loadingAd_ = true;
    float waited = 0;
    Fill(0);

    // Each step is made before it is awaited: no temporary lives across a suspension.
    SetStatus("Checking ATT...");
    Routine att = ATTHelper::DOCheckATT();
    co_await Await(std::move(att), "ATT");

    SetStatus("Data manager initialize...");
    Routine data = DataManager::DoLoad();
    co_await Await(std::move(data), "Data manager");

    SetStatus("Admob initialize...");
    Handle<AdsSplash> self(this);
    std::function<void()> hookDone = [self] {
        if (AdsSplash* s = self.get()) s->loadingAd_ = false;
    };
    Routine hook = AdmobHelper::DOInit(std::move(hookDone), false);
    co_await Await(std::move(hook), "Admob");

    SetStatus("Firebase Manager initialize...");
    Routine services = FirebaseManagerInit();
    co_await Await(std::move(services), "Firebase Manager");

    SetStatus("Firebase manager geting remote config...");
    Routine fetch = FirebaseManagerGetRemoteConfig();
    co_await Await(std::move(fetch), "Firebase remote config");

    // The ad hook, in game time as the ads count theirs.
    while (loadingAd_ && waited < timeOutLoadAd) {
        co_await WaitForEndOfFrame();
        waited += Time::deltaTime();
        if (waited >= timeOutLoadAd) LogError("Admob initialize TIMEOUT in " + Format::Number(waited, "#0"));
        AddFill(0.01f, 0.25f);
    }

    StartCoroutine(DOLoadGameScene());
}

Routine AdsSplash::FirebaseManagerInit() {
    if (!DataManager::instance()) {
        LogError("FirebaseManagerInit: no configuration");
        co_return;
    }
    std::optional<RemoteDefaults> defaults = FirebaseManager::SplashRemoteDefaults(*DataManager::GameConfig());
    Routine check = FirebaseManager::DoCheckStatus(std::move(defaults), kServiceTimeOut);
    co_await std::move(check);
}

Routine AdsSplash::FirebaseManagerGetRemoteConfig() {
    Routine fetch = FirebaseManager::DoFetchRemoteData(&AdsSplash::OnRemoteFetched, kFetchCacheHours, kServiceTimeOut);
    co_await std::move(fetch);
}

void AdsSplash::OnRemoteFetched(FirebaseStatus status) {
    if (status != FirebaseStatus::Success || !DataManager::instance()) return;
    GameConfig* config = DataManager::GameConfig();
    // Outside input: a timing beyond reason is cut back; a missing key keeps its stated fall-back.
    auto seconds = [](const char* key, float fallback) {
        return std::min(FirebaseManager::RemoteGetValueFloat(key, fallback), kMaxRemoteSeconds);
    };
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
        SetStatus("Ads manager init...");
        Routine ads = AdsManager::DOInit(false);
        co_await Await(std::move(ads), "Ads manager");
    }
    AdsManager::ShowBanner();

    SetStatus("Loading game scene...");
    const bool byName = !loadSceneName.empty();
    std::shared_ptr<AsyncOperation> load = byName ? SceneManager::LoadSceneAsync(loadSceneName, loadMode)
                                                  : SceneManager::LoadSceneAsync(loadSceneIndex, loadMode);
    if (!load) {
        LogError("DOLoadGameScene: no scene " + (byName ? loadSceneName : "#" + std::to_string(loadSceneIndex)));
        co_return;
    }
    // Held at 0.9 so the last line is said before the scene takes over (a single load ends this one).
    load->allowSceneActivation = false;
    while (true) {
        co_await WaitForEndOfFrame();
        if (load->progress() >= 0.9f) break;
        AddFill(0.01f, 1.0f);
    }
    SetStatus("Load game scene active...");
    Fill(1);
    load->allowSceneActivation = true;
    co_await load;
    Scene* scene = byName ? SceneManager::GetSceneByName(loadSceneName) : SceneManager::GetSceneByBuildIndex(loadSceneIndex);
    if (scene) SceneManager::SetActiveScene(scene);
}
