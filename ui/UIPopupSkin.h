#pragma once
// The skin shop, shown while the game is in Shop: every skin of the catalogue in a grid of pooled cells.
// A tap on a cell previews the skin on the character; leaving without equipping puts the equipped one back.
// Its back button returns to Main; a coin button earns coins by rewarded ad.
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "game/data/Catalogues.h"
#include "ui/UISkinChild.h"

class UIPopupSkin : public MonoBehaviour {
public:
    static constexpr int kPoolSize = 9;

    Handle<UIAnim> anim;
    Handle<Button> btnBack;
    // Parent of the cells.
    Handle<RectTransform> stagesRect;
    // The cell template.
    Handle<UISkinChild> uiSkinBtnPrefab;
    // Optional: coins by rewarded ad, and that button's label.
    Handle<Button> coinGetWatchAVideoButton;
    Handle<Text> coinGetWatchAVideoStatus;
    // The cells made, in catalogue order.
    std::vector<Handle<UISkinChild>> allSkins;
    // The skin being previewed; at first the equipped one.
    std::shared_ptr<SkinData> currentSkinData;

    static inline Handle<UIPopupSkin> instance;
    // The run-time skin catalogue.
    static ::SkinsAsset* skinsAsset();

    void Show();
    // Also takes a shop still moving in, so a back press then does not leave it on screen.
    void Hide();
    // Fills the cells, one skin per frame; the shop's show starts it.
    void Ins_FillData();
    Routine FillData();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnBack();
    void OnCoinByAds();
    void OnPreview(std::shared_ptr<SkinData> skin);
    Coroutine filling_;
};
