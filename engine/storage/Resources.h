#pragma once
// Resources by path: templates registered by the scene builders and text assets under the asset root.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class Resources {
public:
    // A named template; loading it by path gives the template object that Instantiate copies.
    static GameObject* RegisterTemplate(const std::string& path, GameObject::Builder builder, bool active = true,
                                        bool ui = false);
    static GameObject* LoadTemplate(const std::string& path);
    static std::vector<std::string> TemplatePaths();
    // A text asset: "<assets>/<path>" as given, or with ".json" or ".txt" added. Paths must be relative
    // bare-name segments; anything else is refused and logged.
    static std::optional<std::string> LoadText(const std::string& path);
    static std::string ResolvePath(const std::string& path);
};
