#pragma once
// The native ad panel and the in-game ad placements. Their services are not used by this build: the
// native panel keeps itself hidden, and every in-game placement removes itself once it is active.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

class Image;
class Text;
class Toggle;

class AdmobNativeUI : public MonoBehaviour {
public:
    static constexpr const char* TAG = "ADMOB_NATIVE ";
    bool isTest = false;
    bool isLoadOnEnable = false;
    // The native unit id is scene data of the published game.
    std::string _adUnitId;
    Handle<GameObject> adContent;
    Handle<Image> adIcon;
    Handle<Image> adChoices;
    Handle<Text> adHeadline;
    Handle<Text> adAdvertiser;
    Handle<Text> adCallToAction;
    Handle<Image> adImage320x50;
    Handle<Image> adImage600x314;
    int reloadCount = 0;
    int reloadMax = 3;
    bool isLoading = false;

    std::string adUnitId() const;
    void OnEnable() override;
    void LoadAd() {}
    void DestroyAd() {}
};

class AdvertyHelper : public MonoBehaviour {
public:
    using OnDelegateChanged = Event<bool>;
    static constexpr const char* TAG = "ADVERTY ";

    bool autoInit = false;
    std::string androidKey;
    std::string iphoneKey;
    bool isLazyLoadAllowed = true;
    Handle<Toggle> hideAdInGameToggle;

    static AdvertyHelper* instance();
    static bool IsInit() { return false; }
    static bool IsHideAdInGame();
    static OnDelegateChanged& OnHideAdInGameChanged();
    // Whether the start-up has subscribed to the game state (once at most).
    static bool ListensToGameState();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Waits for the record and a game state, then listens to the game state; nothing more happens.
    static Routine DOInit();
    void UpdateCamera(Object* /*camera*/) {}

private:
    void OnToggle(bool on);
};

// One in-game ad placement.
class AdvertyGO : public MonoBehaviour {
public:
    bool destroyIfDontUse = true;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnHide(bool hide);
};
