#pragma once
// Named layers (0..31) and masks over them.
#include <initializer_list>
#include <string>

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // -1 for a name no layer carries.
    static int NameToLayer(const std::string& name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; an unknown name is logged and adds nothing.
    static int GetMask(std::initializer_list<std::string> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string(names)...});
    }
    // Names a project layer (3 and 6..31; the built-in ones keep their names). An empty name clears it.
    static bool SetLayerName(int layer, const std::string& name);
    // Names the first free project layer from 8 up (or returns the layer that already has the name); -1 when full.
    static int AddLayer(const std::string& name);
};
