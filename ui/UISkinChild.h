#pragma once
// One cell of the skin shop: the skin's picture, the unlock button its kind calls for (coins, rewarded ads
// or finished levels), and its equip or equipped mark. While enabled it refills itself on every change of
// the skin catalogue, so every visible cell follows an equip, a preview or an unlock at once.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/data/SaveData.h"

class UISkinChild : public MonoBehaviour {
public:
    using SkinPtr = std::shared_ptr<SkinData>;

    Handle<Image> imgMain;
    // The skin's name under its picture.
    Handle<Text> txtName;
    Handle<Button> btnGold;
    Handle<Text> txtGold;
    Handle<Button> btnAds;
    Handle<Text> txtAds;
    Handle<Button> btnStar;
    Handle<Text> txtStar;
    Handle<Button> btnSelect;
    Handle<Button> btnSelected;
    // Runs after a preview; the shop sets its own.
    std::function<void(SkinPtr)> OnSelected = [](SkinPtr) {};
    SkinPtr data;

    void FillData(const SkinPtr& skinData);
    // Preview: the character shows the skin, the selection stays.
    void Ins_OnSelected();
    void Ins_OnEquipe();
    void Ins_OnBuy();

    // A skin's price as the shop charges it: a negative one from an edited catalogue counts as free.
    static int Price(const SkinData& skin);
    // A rewarded ad asked for by this cell has not answered yet.
    bool AdPending() const { return adPending_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSkinChanged(SkinPtr skin, std::vector<SkinPtr> unlocked);
    void BuyByAds(const SkinPtr& skin);
    bool adPending_ = false;
};
