#pragma once
// A catalogue of items of one kind, with a current (selected) item, queries by id, name, unlock state and
// unlock currency, and the compact saved form.
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Core.h"
#include "engine/storage/Format.h"
#include "framework/GenericExtentions.h"
#include "framework/ItemData.h"
#include "framework/ResetHook.h"
#include "framework/TypeName.h"

template <class T>
class ItemDatas {
    static_assert(std::is_base_of_v<ItemData, T>, "catalogue items are ItemData records");

public:
    using Item = std::shared_ptr<T>;
    using DataChangedDelegate = Delegate<T*>;

    virtual ~ItemDatas() = default;

    Item _current;
    std::vector<Item> list;

    static inline Event<T*> OnChanged;

    // The current item, chosen when none is set (or it has no name): the first selected and owned item,
    // else the first owned, else the first. The result is marked owned and selected.
    Item current() {
        Hook();
        if (!_current || _current->name.empty()) {
            Item pick = First([](const T& i) { return i.isSelected && i.isOwner; });
            if (!pick) pick = First([](const T& i) { return i.isOwner; });
            if (!pick && !list.empty()) pick = list.front();
            _current = pick;
        }
        if (_current) {
            _current->isOwner = true;
            _current->isSelected = true;
        }
        return _current;
    }
    void SetCurrent(const Item& value) {
        Hook();
        if (value == _current) return;
        if (_current) _current->isSelected = false;
        _current = value;
        if (value) value->isSelected = true;
        Log::Info(ShortTypeName<T>() + " Current OnChanged " + (value ? value->id : std::string()));
        OnChanged.Invoke(value.get());
    }

    // The item with the highest count, the first of equal ones.
    Item favorite() const {
        Item best;
        for (const Item& i : list)
            if (i && (!best || i->count > best->count)) best = i;
        return best;
    }

    void SetChanged(T* data) {
        Hook();
        OnChanged.Invoke(data);
    }

    Item GetById(const std::string& id) {
        Item cur = current();
        Item found = First([&](const T& i) { return i.id == id; });
        return found ? found : cur;
    }
    Item GetByname(const std::string& name) {
        Item cur = current();
        Item found = First([&](const T& i) { return i.name == name; });
        return found ? found : cur;
    }

    // Without itemData the first item whose unlocked flag is isUnlocked; with it a random such item of
    // another id. The current item when none qualifies.
    Item GetDiffirentBy(const ItemData* itemData, bool isUnlocked) {
        Item cur = current();
        Item found;
        if (!itemData) {
            found = First([&](const T& i) { return i.isUnlocked == isUnlocked; });
        } else {
            std::vector<Item> pool;
            for (const Item& i : list)
                if (i && i->id != itemData->id && i->isUnlocked == isUnlocked) pool.push_back(i);
            if (!pool.empty()) found = pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
        }
        return found ? found : cur;
    }

    // Every item of another id than itemData's (all of them without one), in a random order.
    std::vector<Item> GetAllDiffirentBy(const ItemData* itemData) const {
        std::vector<Item> out;
        for (const Item& i : list)
            if (i && (!itemData || i->id != itemData->id)) out.push_back(i);
        GenericExtentions::Shuffle(out);
        return out;
    }

    Item GetNotUnlocked(bool random) const {
        return FirstIn(Order(random), [](const T& i) { return !i.isUnlocked; });
    }
    // Soft leaves the currency test out: any item in the asked state qualifies.
    Item GetNotUnlockedBy(CurrencyType unlockType, bool random) const {
        return FirstIn(Order(random), [&](const T& i) { return !i.isUnlocked && Pays(i, unlockType); });
    }
    Item GetUnlockedBy(CurrencyType unlockType, bool random) const {
        return FirstIn(Order(random), [&](const T& i) { return i.isUnlocked && Pays(i, unlockType); });
    }
    Item GetOwnerBy(CurrencyType unlockType, bool random) const {
        return FirstIn(Order(random), [&](const T& i) { return i.isOwner && Pays(i, unlockType); });
    }

    // The items worth keeping (unlocked, partly paid or owned), each reduced to its saved fields.
    std::vector<std::shared_ptr<ItemData>> saveList() const {
        std::vector<std::shared_ptr<ItemData>> out;
        for (const Item& i : list) {
            if (!i || !(i->isUnlocked || i->isOwnerPay > 0 || i->isOwner)) continue;
            auto s = std::make_shared<ItemData>();
            s->id = i->id;
            s->isUnlocked = i->isUnlocked;
            s->isOwner = i->isOwner;
            s->isSelected = i->isSelected;
            s->count = i->count;
            s->isOwnerPay = i->isOwnerPay;
            s->isOwnerBy = i->isOwnerBy;
            out.push_back(std::move(s));
        }
        return out;
    }

    // Takes the saved state over by id (unknown ids are skipped), then marks the current item selected.
    // An empty list changes nothing.
    void UpdateFromSaveData(const std::vector<std::shared_ptr<ItemData>>& saved) {
        if (saved.empty()) return;
        for (const auto& s : saved) {
            if (!s) continue;
            Item target = First([&](const T& i) { return i.id == s->id; });
            if (!target) continue;
            target->count = s->count;
            target->isOwnerPay = s->isOwnerPay;
            target->isOwnerBy = s->isOwnerBy;
            target->isSelected = s->isSelected;
            target->isUnlocked = s->isUnlocked;
            target->isOwner = s->isOwner;
        }
        if (Item cur = current()) cur->isSelected = true;
    }

    // Ids from names: lower case, blanks and hyphens as "_", trimmed.
    virtual void UpdateIdByName() {
        for (const Item& i : list) {
            if (!i) continue;
            std::string id = Format::ToLowerInvariant(i->name);
            for (char& c : id)
                if (c == ' ' || c == '-') c = '_';
            auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
            size_t b = 0, e = id.size();
            while (b < e && blank(id[b])) ++b;
            while (e > b && blank(id[e - 1])) --e;
            i->id = id.substr(b, e - b);
        }
    }
    virtual void UpdateIndex() {
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]) list[k]->index = static_cast<int>(k);
    }
    // Clears what was earned; the selection and the owning currency stay.
    virtual void ResetData() {
        for (const Item& i : list) {
            if (!i) continue;
            i->isUnlocked = false;
            i->count = 0;
            i->isOwner = false;
            i->isOwnerPay = 0;
        }
    }

private:
    static void Hook() {
        framework::HookReset<T, ItemDatas>([] { OnChanged.Clear(); });
    }
    static bool Pays(const T& i, CurrencyType unlockType) {
        return unlockType == CurrencyType::Soft || i.unlock == unlockType;
    }
    template <class P>
    Item First(P pred) const {
        for (const Item& i : list)
            if (i && pred(*i)) return i;
        return nullptr;
    }
    std::vector<Item> Order(bool random) const {
        std::vector<Item> out = list;
        if (random) GenericExtentions::Shuffle(out);
        return out;
    }
    template <class P>
    static Item FirstIn(const std::vector<Item>& items, P pred) {
        for (const Item& i : items)
            if (i && pred(*i)) return i;
        return nullptr;
    }
};
