#pragma once
// List helpers.
#include <utility>
#include <vector>

#include "engine/core/Core.h"

class GenericExtentions {
public:
    // In place, from the game's one seedable generator: while n > 1, draw k from 0..n-1, decrease n and
    // swap the elements at k and n.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = Random::Range(0, n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
        return list;
    }
    // Their transforms, in order.
    template <class C>
    static std::vector<Transform*> GetTFs(const std::vector<C*>& components) {
        std::vector<Transform*> out;
        out.reserve(components.size());
        for (C* c : components) out.push_back(Alive(c) ? c->transform() : nullptr);
        return out;
    }
};
