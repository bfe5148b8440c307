/*
 * Keeps a registry of template objects by path and finds text assets under the asset root.
 * Templates are held through handles, which can go empty while their entry remains, so
 * registration and listing test them first. Text loading checks the path, resolves it to an
 * existing file, then reads it.
 */
#include "engine/storage/Resources.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace {
std::map<std::string, Handle<GameObject>>& Templates() {
    static std::map<std::string, Handle<GameObject>> t;
    static bool hooked = [] {
        Engine::AddResetHandler("resources", [] { Templates().clear(); });
        return true;
    }();
    (void)hooked;
    return t;
}
}  // namespace

GameObject* Resources::RegisterTemplate(const std::string& path, GameObject::Builder builder, bool active, bool ui) {
    auto& t = Templates();
    // A live template under the same path is destroyed before its replacement is made, so pointers
    // obtained earlier must not be kept across a new registration.
    if (auto it = t.find(path); it != t.end() && it->second) Object::DestroyImmediate(it->second.get());
    // The object is named after the last segment: "ui/Button" gives "Button".
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    GameObject* go = GameObject::MakeTemplate(name, std::move(builder), active, ui);
    t[path] = Handle<GameObject>(go);
    return go;
}

GameObject* Resources::LoadTemplate(const std::string& path) {
    auto& t = Templates();
    auto it = t.find(path);
    return it == t.end() ? nullptr : it->second.get();
}

std::vector<std::string> Resources::TemplatePaths() {
    std::vector<std::string> out;
    for (auto& [p, h] : Templates())
        if (h) out.push_back(p);
    return out;
}

std::string Resources::ResolvePath(const std::string& path) {
    if (!Paths::IsSafeRelativePath(path)) return {};
    std::string base = Paths::Combine(Paths::AssetsPath(), path);
    // The path as given wins; "maps/one" then tries "maps/one.json" and "maps/one.txt".
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string p = base + ext;
        if (Files::Exists(p)) return p;
    }
    return {};
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    // ResolvePath returns the same empty string for refused and missing paths, so the check here
    // lets only refusals be logged.
    if (!Paths::IsSafeRelativePath(path)) {
        Log::Error("[Resources] refused path '" + path + "'");
        return std::nullopt;
    }
    std::string p = ResolvePath(path);
    if (p.empty()) return std::nullopt;
    return Files::ReadAll(p);
}
