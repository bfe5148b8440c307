#include "scenes/prefabs/ShopPrefabs.h"

#include "engine/storage/Resources.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "ui/UIPopupSkin.h"
#include "ui/UISkinChild.h"

namespace prefabs {
namespace {
using namespace ui;

// Three cells a row fill the width of the reference canvas; two rows show the shipped skins without a scroll.
constexpr Vector2 kCell{320, 460};
constexpr float kGap = 20;
constexpr int kColumns = 3;

void BuildCell(GameObject& go) {
    ui::Rect(&go)->sizeDelta = kCell;
    // Idle copies wait in the pool off the canvas, clear of every screen's buttons; the grid places the others.
    ui::Rect(&go)->SetAnchoredPosition({-10000, 0});
    auto* cell = go.AddComponent<UISkinChild>();
    // The cell itself is the preview button; the buttons below sit on top of it.
    auto* face = go.AddComponent<Image>();
    face->color = style::kInset;
    face->sprite = style::kButtonShape;
    go.AddComponent<Button>()->onClick.AddListener(cell, &UISkinChild::Ins_OnSelected);
    cell->imgMain = Picture("Main", go.transform(), {0, 110}, {220, 220}, Color(1, 1, 1, 1));
    cell->txtName = Label("Name", go.transform(), {0, -40}, "", style::kBodySize, true);
    Rect(cell->txtName->gameObject())->sizeDelta = {kCell.x - 20, 70};

    const Vector2 at{0, -150}, size{280, 144};
    auto unlock = [&](const char* name, const char* caption, Handle<Button>& button, Handle<Text>& label) {
        Button* b = MakeButton(name, go.transform(), at, caption, size);
        b->onClick.AddListener(cell, &UISkinChild::Ins_OnBuy);
        button = b;
        label = b->GetComponentInChildren<Text>(true);
    };
    unlock("Gold", "0", cell->btnGold, cell->txtGold);
    unlock("Ads", "WATCH AD", cell->btnAds, cell->txtAds);
    Localize(cell->txtAds.get(), "WatchAd");
    unlock("Star", "0/0", cell->btnStar, cell->txtStar);
    Button* select = MakeButton("Select", go.transform(), at, "EQUIP", size);
    select->onClick.AddListener(cell, &UISkinChild::Ins_OnEquipe);
    Localize(select, "Equip");
    cell->btnSelect = select;
    // A mark, not an action.
    Button* selected = MakeButton("Selected", go.transform(), at, "EQUIPPED", size);
    selected->interactable = false;
    Localize(selected, "Equipped");
    cell->btnSelected = selected;
}
}  // namespace

void RegisterSkinCell() { Resources::RegisterTemplate(kSkinCell, BuildCell, true, true); }

UIPopupSkin* CreateSkinShop(Transform* canvas) {
    RegisterSkinCell();
    GameObject* go = Panel("UIPopupSkin", canvas, NavigationType::Popup);
    Background(go, style::kScreen);
    // Below the coin purse at the top.
    Label("Title", go->transform(), {0, 790}, "SKINS", 72, true);
    Button* back = MakeButton("BackShop", go->transform(), {-380, 860}, "BACK", {240, 140});
    Localize(go, "Title", "Skins");
    Localize(back, "Back");
    Button* coin = MakeButton("CoinByAds", go->transform(), {340, 860}, "", {300, 140});

    // A vertical scroll view: a longer catalogue scrolls, and cells outside the view catch no taps.
    GameObject* view = Widget("Scroll", go->transform(), {0, -90}, {3 * kCell.x + 2 * kGap, 1560});
    view->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* grid = GameObject::CreateUI("Grid", view->transform());
    RectTransform* content = ui::Rect(grid);
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    content->SetAnchoredPosition({0, 0});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = kCell;
    layout->spacing = {kGap, kGap};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = kColumns;
    layout->childAlignment = TextAnchor::UpperCenter;
    grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;

    auto* shop = go->AddComponent<UIPopupSkin>();
    shop->btnBack = back;
    shop->coinGetWatchAVideoButton = coin;
    shop->coinGetWatchAVideoStatus = coin->GetComponentInChildren<Text>(true);
    shop->stagesRect = content;
    shop->uiSkinBtnPrefab = Resources::LoadTemplate(kSkinCell)->GetComponent<UISkinChild>();
    shop->anim = go->GetComponent<UIAnim>();
    // The cells exist only once the fill has run; each show runs it.
    shop->anim->onShowStart.Add(shop, &UIPopupSkin::Ins_FillData);
    go->SetActive(true);
    return shop;
}
}  // namespace prefabs
