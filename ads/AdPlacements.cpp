/*
 * Keeps ad objects out of play: the native panel's content is switched off on enable, and a
 * placement destroys its object when it is enabled or when the hide event fires. One helper object
 * outlives scene changes and owns the hide flag, which its toggle changes and the event spreads.
 * That shared state sits in a function-local static which an engine reset empties. Awake claims
 * the single instance, then Start may run DOInit, which waits for data and a game state before
 * adding one listener with an empty body.
 */
#include "ads/AdPlacements.h"

#include <exception>

#include "ads/AdsSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"

std::string AdmobNativeUI::adUnitId() const { return isTest ? ad_test_ids::kNative : _adUnitId; }

void AdmobNativeUI::OnEnable() {
    if (GameObject* content = adContent.get()) content->SetActive(false);
}

namespace {
struct AdvertyState {
    AdvertyHelper* instance = nullptr;
    bool hideAdInGame = false;
    AdvertyHelper::OnDelegateChanged onHideChanged;
    bool listening = false;
    GameStateManager::StateEvent::DelegateType listener;
};

void OnGameState(GameState, GameState, const std::any&) {}

AdvertyState& State() {
    static AdvertyState state;
    static bool hooked = [] {
        Engine::AddResetHandler("AdvertyHelper", [] {
            // The listener has to go before the state is replaced, because the removal needs the
            // delegate stored in it.
            if (state.listening) GameStateManager::OnGameStateChanged.Remove(state.listener);
            state = AdvertyState{};
        });
        return true;
    }();
    (void)hooked;
    return state;
}
}  // namespace

AdvertyHelper* AdvertyHelper::instance() { return State().instance; }
bool AdvertyHelper::IsHideAdInGame() { return State().hideAdInGame; }
AdvertyHelper::OnDelegateChanged& AdvertyHelper::OnHideAdInGameChanged() { return State().onHideChanged; }
bool AdvertyHelper::ListensToGameState() { return State().listening; }

void AdvertyHelper::Awake() {
    AdvertyState& st = State();
    if (st.instance && st.instance != this) {
        Object::Destroy(gameObject());
        return;
    }
    st.instance = this;
    Object::DontDestroyOnLoad(gameObject());
    try {
        if (Toggle* toggle = hideAdInGameToggle.get()) {
            // Set silently, since the event is raised by hand on the next line and OnToggle is
            // attached only after that. Listeners therefore hear the starting value once.
            toggle->SetIsOnWithoutNotify(st.hideAdInGame);
            st.onHideChanged.Invoke(st.hideAdInGame);
            toggle->onValueChanged.AddListener(this, &AdvertyHelper::OnToggle);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string(TAG) + "Exception: " + e.what());
    }
}

void AdvertyHelper::OnToggle(bool on) {
    State().hideAdInGame = on;
    Engine::Guard("AdvertyHelper.OnHideAdInGameChanged", [on] { State().onHideChanged.Invoke(on); });
}

void AdvertyHelper::Start() {
    if (autoInit) StartCoroutine(DOInit());
}

void AdvertyHelper::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here, and it must not clear the pointer to
    // the first helper.
    if (State().instance == this) State().instance = nullptr;
}

Routine AdvertyHelper::DOInit() {
    if (!instance() || IsInit()) co_return;
    // The instance is read afresh on each pass, because OnDestroy can clear it between two frames.
    while (instance() && instance()->autoInit &&
           (!DataManager::IsLoaded() || GameStateManager::CurrentState() == GameState::None))
        co_await WaitForNextFrame();
    AdvertyState& st = State();
    // Without a loaded record there is no configuration to ask. The start-up never finishes, so later runs
    // would subscribe again: once is enough.
    const bool use = !DataManager::IsLoaded() || DataManager::GameConfig()->adUseInPlay;
    if (use && !st.listening) {
        st.listener = GameStateManager::StateEvent::DelegateType(&OnGameState);
        GameStateManager::OnGameStateChanged.Add(st.listener);
        st.listening = true;
    }
}

void AdvertyGO::Awake() { AdvertyHelper::OnHideAdInGameChanged().Add(this, &AdvertyGO::OnHide); }

void AdvertyGO::OnEnable() { Object::Destroy(gameObject()); }

void AdvertyGO::OnDestroy() { AdvertyHelper::OnHideAdInGameChanged().Remove(this, &AdvertyGO::OnHide); }

void AdvertyGO::OnHide(bool) { Object::Destroy(gameObject()); }
