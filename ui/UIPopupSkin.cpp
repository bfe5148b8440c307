/*
 * Shows the skins as a grid of pooled cells and tracks the one being previewed in currentSkinData.
 * Ins_FillData starts the FillData coroutine, which either rebuilds the cells or refreshes them in
 * place, one per frame. A tapped cell calls back into OnPreview, which moves currentSkinData. Hide
 * compares that skin with the equipped one and, when they differ, announces the equipped one
 * through the catalogue.
 */
#include "ui/UIPopupSkin.h"

#include "ads/AdsManager.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "services/FirebaseManager.h"
#include "services/LocalizedManager.h"
#include "ui/PopupMessage.h"

::SkinsAsset* UIPopupSkin::skinsAsset() { return DataManager::SkinsAsset(); }

void UIPopupSkin::Awake() {
    instance = Handle<UIPopupSkin>(this);
    if (!anim) anim = GetComponent<UIAnim>();
    if (UISkinChild* cell = uiSkinBtnPrefab.get())
        ObjectPool::CreatePool(cell, kPoolSize);
    else
        Log::Error("[UIPopupSkin] no cell template; the shop shows no skins");
    if (Button* b = btnBack.get()) b->onClick.AddListener(this, &UIPopupSkin::OnBack);
}

void UIPopupSkin::Start() {
    Button* coin = coinGetWatchAVideoButton.get();
    Text* label = coinGetWatchAVideoStatus.get();
    // The button and its label go together: with either one missing, no listener is added.
    if (!coin || !label) return;
    label->SetText(CoinManager::CoinByAdsFormat(16));
    coin->onClick.AddListener(this, &UIPopupSkin::OnCoinByAds);
}

void UIPopupSkin::OnDestroy() {
    // Cleared only while it still points here, so a newer shop that took the slot in its own Awake
    // keeps it.
    if (instance.get() == this) instance.reset();
}

void UIPopupSkin::Show() {
    if (UIAnim* a = anim.get()) a->Show();
}

void UIPopupSkin::Hide() {
    UIAnim* a = anim.get();
    // A shop that is hidden or already hiding returns here, so the preview is not undone a second
    // time.
    if (!a || (a->status() != UIAnimStatus::IsShow && a->status() != UIAnimStatus::IsShowing)) return;
    if (::SkinsAsset* skins = skinsAsset()) {
        if (std::shared_ptr<SkinData> equipped = skins->Current()) {
            // The mark sits on the shared skin records. Taking it off the previewed skin before
            // giving it to the equipped one leaves the right result even when both are the same
            // record.
            if (currentSkinData) currentSkinData->isSelected = false;
            equipped->isSelected = true;
            // A preview of another skin ends: the character wears the equipped one again.
            if (!currentSkinData || OrEmpty(equipped->id) != OrEmpty(currentSkinData->id)) skins->SetChanged(equipped);
        }
    }
    // Cleared only after the comparison above needed it; the next FillData sets it again.
    currentSkinData = nullptr;
    a->Hide(nullptr, false);
}

void UIPopupSkin::Ins_FillData() {
    // A fill still under way would spawn a second set of cells.
    if (filling_) StopCoroutine(filling_);
    filling_ = StartCoroutine(FillData());
}

Routine UIPopupSkin::FillData() {
    ::SkinsAsset* skins = skinsAsset();
    if (!skins) co_return;
    currentSkinData = DataManager::CurrentSkin();
    // Compares ids rather than pointers, so a separate object for the same skin still counts as
    // selected. Without a current skin no cell is marked.
    const auto selectedNow = [this](const std::shared_ptr<SkinData>& skin) {
        skin->isSelected = currentSkinData && OrEmpty(skin->id) == OrEmpty(currentSkinData->id);
    };
    // Cells destroyed since the last fill drop out first, so the size check below notices them and
    // rebuilds the grid.
    std::erase_if(allSkins, [](const Handle<UISkinChild>& h) { return !h; });
    // A copy: the catalogue may be edited while the cells are filled frame by frame.
    const std::vector<std::shared_ptr<SkinData>> list = skins->list;
    // Equal sizes let the other branch pair cell i with skin i. A fill stopped after 4 of 9 skins
    // leaves 4 cells, so the next one starts over.
    if (allSkins.size() != list.size()) {
        allSkins.clear();
        // Comes before the spawning below, so the old cells are back in the pool for it to use.
        ObjectPool::RecycleAll(uiSkinBtnPrefab.get());
        for (const std::shared_ptr<SkinData>& skin : list) {
            if (!skin) continue;
            selectedNow(skin);
            UISkinChild* cell = ObjectPool::Spawn(uiSkinBtnPrefab.get(), static_cast<Transform*>(stagesRect.get()));
            if (!cell) {
                Log::Error("[UIPopupSkin] no cell could be made");
                co_return;
            }
            cell->FillData(skin);
            Handle<UIPopupSkin> self(this);
            cell->OnSelected = [self](std::shared_ptr<SkinData> s) {
                if (UIPopupSkin* shop = self.get()) shop->OnPreview(std::move(s));
            };
            allSkins.emplace_back(cell);
            // The ids matched, so currentSkinData now becomes the catalogue's own record, the one
            // this cell draws from.
            if (skin->isSelected) currentSkinData = skin;
            co_await nullptr;
        }
    } else {
        for (size_t i = 0; i < allSkins.size() && i < list.size(); ++i) {
            UISkinChild* cell = allSkins[i].get();
            const std::shared_ptr<SkinData>& skin = list[i];
            if (!cell || !skin) continue;
            selectedNow(skin);
            cell->FillData(skin);
            if (skin->isSelected) currentSkinData = skin;
            co_await nullptr;
        }
    }
}

// Only records the choice and logs it. The cell has already announced the skin through SetChanged
// before calling this.
void UIPopupSkin::OnPreview(std::shared_ptr<SkinData> skin) {
    if (!skin) return;
    currentSkinData = skin;
    FirebaseManager::LogEvent("skin_click", EventParams{{"id", EventValue(OrEmpty(skin->id))}});
}

// Asks for the Main state and does not hide the shop itself.
void UIPopupSkin::OnBack() { GameStateManager::Main(false); }

void UIPopupSkin::OnCoinByAds() {
    if (AdsManager::IsConnected()) {
        Text* label = coinGetWatchAVideoStatus.get();
        // The label's transform is passed along, or null when the label is gone by now.
        CoinManager::GetByAds(label ? label->transform() : nullptr, gameObject()->name, {});
        return;
    }
    PopupMessage::Show(LocalizedManager::Text("ConnectionErrorTitle", "Connection Error"),
                       LocalizedManager::Text("ConnectionErrorMessage", "Failed to connect to server. Please check "
                                                                        "your internet connection and try again!"),
                       LocalizedManager::Text("ConnectionErrorOk", "Okie"), nullptr,
                       LocalizedManager::Text("Cancel", "Cancel"), nullptr, true);
}
