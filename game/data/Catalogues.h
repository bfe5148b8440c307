#pragma once
// The item catalogues: those whose items remember per-player progress (skins, cards), the weapon list and
// the weighted table of what a mystery box holds.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "framework/ResetHook.h"
#include "game/data/InteractData.h"
#include "game/data/ItemInBox.h"
#include "game/data/SaveData.h"
#include "game/data/WeaponData.h"

// A catalogue of progress items. The item list holds shared items: the run-time catalogues share them
// with the designed ones, so a change made through either is seen by both.
template <class T>
class BaseAsset {
public:
    using Item = std::shared_ptr<T>;
    using List = std::vector<Item>;
    // (the current item, the unlocked items)
    using DataChangedDelegate = Delegate<Item, List>;

    // One event per item kind: skin listeners never hear card changes.
    static inline Event<Item, List> OnChanged;

    Item current;  // cached; empty in a catalogue made at run time
    List list;

    BaseAsset() {
        // The event is static: an engine reset drops its listeners.
        framework::HookReset<T, BaseAsset>([] { OnChanged.Clear(); });
    }
    virtual ~BaseAsset() = default;

    // The cached item, else the first one selected and unlocked, else the first item, which then becomes
    // unlocked and selected. None for an empty catalogue.
    Item Current() {
        if (!current || OrEmpty(current->name).empty()) {
            current = nullptr;
            for (const Item& item : list)
                if (item && item->isSelected && item->isUnlocked) {
                    current = item;
                    break;
                }
        }
        if (current && !OrEmpty(current->name).empty()) return current;
        current = list.empty() ? nullptr : list.front();
        if (current) {
            current->isUnlocked = true;
            current->isSelected = true;
        }
        return current;
    }

    // Deselects the item in use, selects the new one and announces it; setting the item already in use
    // does nothing. The item in use is established first, so a stale cache never leaves two selected.
    void SetCurrent(const Item& value) {
        Item old = Current();
        if (value == old || !value) return;
        if (old) old->isSelected = false;
        current = value;
        value->isSelected = true;
        Announce(value);
    }

    // Announces the item without changing the selection.
    void SetChanged(const Item& data) { Announce(data); }

    List unlockedList() const {
        List out;
        for (const Item& item : list)
            if (item && item->isUnlocked) out.push_back(item);
        return out;
    }

    // Plain copies of the items the player has touched: unlocked, paid towards, or counted (a card's claim
    // count, which would otherwise be lost on every restart).
    std::vector<std::shared_ptr<SaveData>> itemSaveList() const {
        std::vector<std::shared_ptr<SaveData>> out;
        for (const Item& item : list) {
            if (!item || !(item->isUnlocked || item->unlockPay > 0 || item->count != SaveData().count)) continue;
            auto s = std::make_shared<SaveData>();
            s->id = item->id;
            s->isUnlocked = item->isUnlocked;
            s->isSelected = item->isSelected;
            s->count = item->count;
            s->unlockPay = item->unlockPay;
            out.push_back(std::move(s));
        }
        return out;
    }

    // Merges saved states into the items by id; unknown ids are skipped. A saved false never clears an
    // unlock. A saved selection replaces the designed one, so the player's choice survives a restart.
    virtual void ConvertToData(const std::vector<std::shared_ptr<SaveData>>& saveData) {
        std::vector<std::pair<Item, const SaveData*>> matched;
        bool savedSelection = false;
        for (const auto& entry : saveData) {
            if (!entry || OrEmpty(entry->id).empty()) continue;
            Item item = GetById(*entry->id);
            if (!item) continue;
            matched.emplace_back(item, entry.get());
            savedSelection = savedSelection || entry->isSelected;
        }
        if (savedSelection) {
            for (const Item& item : list)
                if (item) item->isSelected = false;
            current = nullptr;
        }
        for (auto& [item, entry] : matched) {
            item->count = entry->count;
            item->unlockPay = entry->unlockPay;
            if (entry->isUnlocked) item->isUnlocked = true;
            if (entry->isSelected) item->isSelected = true;
        }
    }

    Item GetById(std::string_view id) const {
        for (const Item& item : list)
            if (item && item->id && *item->id == id) return item;
        return nullptr;
    }

    List GetNotUnlockedList(float price) const {
        List out;
        for (const Item& item : list)
            if (item && !item->isUnlocked && static_cast<float>(item->unlockPay) <= price) out.push_back(item);
        return out;
    }

    // Every item back to new: count 0, not selected, nothing paid, only the first unlocked.
    virtual void ResetData() {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->count = 0;
            list[i]->isSelected = false;
            list[i]->unlockPay = 0;
            list[i]->isUnlocked = i == 0;
        }
        current = nullptr;
    }

    // Designer action: unlocks everything, or locks everything when all is unlocked; the first stays unlocked.
    void UnlockAll() {
        bool all = std::all_of(list.begin(), list.end(), [](const Item& i) { return !i || i->isUnlocked; });
        for (const Item& item : list)
            if (item) item->isUnlocked = !all;
        if (!list.empty() && list.front()) list.front()->isUnlocked = true;
    }

    // Designer action: ids from names ("'" dropped, blanks to "_").
    void UpdateIdByName() {
        for (const Item& item : list) {
            if (!item) continue;
            std::string id;
            for (char c : OrEmpty(item->name)) {
                if (c == '\'') continue;
                id += c == ' ' ? '_' : c;
            }
            item->id = id;
        }
        LogDuplicates();
        Log::Info("Update Id By Name");
    }

    // Designer action: each item's index becomes its place.
    void UpdateIndex() {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) list[i]->index = static_cast<int>(i);
        LogDuplicates();
    }

    // Designer action: items in index order (equal indexes keep their order).
    void OderByIndex() {
        std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
            return (a ? a->index : 0) < (b ? b->index : 0);
        });
        LogDuplicates();
    }

    void ClearLog() {}

private:
    void Announce(const Item& item) {
        if (OnChanged.Empty()) return;
        List unlocked = unlockedList();
        Engine::Guard("BaseAsset.OnChanged", [&] { OnChanged.Invoke(item, unlocked); });
    }
    void LogDuplicates() const {
        std::map<std::string, int> uses;
        for (const Item& item : list)
            if (item) ++uses[OrEmpty(item->id)];
        for (const Item& item : list)
            if (item && uses[OrEmpty(item->id)] > 1)
                Log::Error(std::to_string(item->index) + " " + OrEmpty(item->id) + " is Duplicated");
    }
};

class SkinsAsset : public BaseAsset<SkinData> {
public:
    // Designer material for ConfigAllCharacters: model templates and thumbnails, by resource name.
    std::vector<std::string> allPrefabs;
    std::vector<std::string> allThumbs;

    // Designer action: one skin per thumbnail (unlocked by one ad; the first unlocked and selected), each
    // with the first model whose name contains the thumbnail's name.
    void ConfigAllCharacters();
};

class InteractsAsset : public BaseAsset<InteractData> {};

class WeaponsAsset {
public:
    std::vector<WeaponData> list;

    // The first weapon of that kind; none when there is none.
    const WeaponData* GetDataByType(WeaponType type) const;
    // A weapon drawn uniformly; none from an empty list.
    const WeaponData* GetRandom() const;
};

struct ItemRating {
    eItemInBox item = eItemInBox::None;
    float rate = 0;  // weight
};

class BoxOpenItemAsset {
public:
    std::vector<ItemRating> ratioConfig;
    float rateSum = 0;
    std::vector<ItemRating> sortedRateList;  // heaviest first

    // A weighted draw of anything but None and exceptType. A table in which nothing else weighs anything
    // answers None, with an error, instead of drawing for ever.
    eItemInBox GetRandomItem(eItemInBox exceptType) const;
    static WeaponType ConvertToWeaponType(eItemInBox itemType);
    // Sorts the table by weight (equal weights keep their order) and sums the weights; the loader runs it.
    void HandleRatioConfig();
};

// Interface colours by unlock kind; nothing in the game reads them.
struct ItemUnlockTypeColor {
    Color coinColor{0, 0, 0, 0};
    Color iapColor{0, 0, 0, 0};
    Color starColor{0, 0, 0, 0};
    Color videoColor{0, 0, 0, 0};
    Color notEnoughtColor{0, 0, 0, 0.95f};
    Color lockColor{0, 0, 0, 0.95f};
    Color unLockColor{1, 1, 1, 1};
};
