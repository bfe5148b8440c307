/*
 * Reads level maps from JSON text into MapData, logging and counting faults on the way.
 * LoadMapData turns a name into a file, fetches the text and hands it to ReadMapData, which reads
 * the plain fields and then the lists through ReadRecords or ReadPoints. The VisitFields overloads
 * pair JSON keys with members, and a check per kind then refuses or completes a record. Many
 * faults only drop a record or fall back to a default, so a returned map may still be faulty;
 * callers tell by the error count, which is added to and not reset.
 */
#include "scenes/MapData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/Layers.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "game/data/AssetFields.h"
#include "gameplay/level/MapController.h"

// A point is three numbers, [x, y, z].
bool Convert(const Json& j, Vector3& out, std::string& expected) {
    // Set before any test, so that each refusal below leaves the caller a text for its message.
    // out is written only once all three numbers have passed; a bad point such as [1, 2] leaves it
    // unchanged.
    expected = "three numbers [x, y, z]";
    if (!j.is_array() || j.size() != 3) return false;
    Vector3 v;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        float f = j[i].get<float>();
        if (!std::isfinite(f)) return false;
        v[static_cast<int>(i)] = f;
    }
    out = v;
    return true;
}

// The visitor gets each key with a reference to its member. The strings are the file's spelling,
// so changing one changes what map files must contain.
template <class V>
void VisitFields(V& v, MapPose& p) {
    v("pos", p.pos);
    v("yawDeg", p.yawDeg);
}

// The key cell fills cellSize; ReadMapData uses the key, not the member's name, when it reports a
// bad value.
template <class V>
void VisitFields(V& v, NavBuildSettings& s) {
    v("agentRadius", s.agentRadius);
    v("agentHeight", s.agentHeight);
    v("maxClimb", s.maxClimb);
    v("maxSlopeDeg", s.maxSlopeDeg);
    v("cell", s.cellSize);
    v("cellHeight", s.cellHeight);
}

// walkable is absent because being unset has a meaning of its own, so ReadMapData reads it
// separately; layerIndex is absent because it is derived from layer.
template <class V>
void VisitFields(V& v, MapBox& b) {
    v("shape", b.shape);
    v("center", b.center);
    v("size", b.size);
    v("yawDeg", b.yawDeg);
    v("tag", b.tag);
    v("layer", b.layer);
}

template <class V>
void VisitFields(V& v, DoorPlacement& d) {
    v("name", d.name);
    v("pos", d.pos);
    v("parentYawDeg", d.parentYawDeg);
    v("trigger", d.trigger);
    v("timeToAnim", d.timeToAnim);
}

// openLocalPos is relative to the frame that MapBuilder puts around the door, while pos places the
// frame itself.
template <class V>
void VisitFields(V& v, SlidingDoorPlacement& d) {
    v("name", d.name);
    v("pos", d.pos);
    v("yawDeg", d.yawDeg);
    v("trigger", d.trigger);
    v("openLocalPos", d.openLocalPos);
    v("timeToAnim", d.timeToAnim);
}

template <class V>
void VisitFields(V& v, TrapPlacement& t) {
    v("name", t.name);
    v("pos", t.pos);
    v("trigger", t.trigger);
}

template <class V>
void VisitFields(V& v, ChestPlacement& c) {
    v("name", c.name);
    v("pos", c.pos);
    v("yawDeg", c.yawDeg);
    v("trigger", c.trigger);
    v("value", c.value);
}

template <class V>
void VisitFields(V& v, GiftPlacement& g) {
    v("name", g.name);
    v("pos", g.pos);
}

// An explicit value wins over the tag in both directions: a Ground box with walkable false blocks,
// and a Wall box with true can be walked on.
bool MapBox::IsWalkable() const { return walkable.value_or(tag == MapController::kGroundTag); }

// Blocking boxes are passed on too, marked as not walkable, so the result has one entry per box in
// the same order.
std::vector<NavBox> MapData::NavBoxes() const {
    std::vector<NavBox> out;
    out.reserve(geometry.size());
    for (const MapBox& b : geometry) out.push_back(NavBox::Make(b.center, b.size, b.yawDeg, b.IsWalkable()));
    return out;
}

namespace maps {
namespace {
using assets::AssetFile;

// Zero-based, as in the JSON: key doors and index 2 give doors[2], whereas generated object names
// count from 1.
std::string At(const std::string& key, size_t i) { return key + "[" + std::to_string(i) + "]"; }

// The comparisons are strict, so zero and NaN fail as well as negative sizes.
bool Positive(const Vector3& v) { return v.x > 0 && v.y > 0 && v.z > 0; }

// root[key] when it is a list; a missing key is an empty list, anything else an error.
const Json* ListAt(AssetFile& file, const Json& root, const char* key) {
    // The returned pointer leads into root and is good only while root lives. Callers treat null
    // as an empty list.
    auto it = root.find(key);
    if (it == root.end()) return nullptr;
    if (!it->is_array()) {
        file.Error(key, "expected a list, found " + assets::Excerpt(*it));
        return nullptr;
    }
    return &*it;
}

// root[key] as a list of records read field by field. check may refuse an item (it reports why), which is
// then left out.
template <class T>
std::vector<T> ReadRecords(AssetFile& file, const Json& root, const char* key,
                           const std::function<bool(T&, const Json&, const std::string&)>& check) {
    // Refused items leave no gap, so a position in out can be lower than the index in where, which
    // refers to the file.
    std::vector<T> out;
    const Json* list = ListAt(file, root, key);
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string where = At(key, i);
        if (!e.is_object()) {
            file.Error(where, "expected an object, found " + assets::Excerpt(e) + "; left out");
            continue;
        }
        // A fresh item per record: nothing carries over from the one before, and the struct's
        // defaults stand wherever the reader sets nothing.
        T item;
        assets::JsonFieldReader reader(file, e, where);
        VisitFields(reader, item);
        if constexpr (std::is_same_v<T, MapBox>) {
            bool walkable = false;  // only marks the key as known
            reader("walkable", walkable);
        }
        // check takes the item by reference and may also complete it, as the geometry check does
        // with layerIndex. A refused item skips the unknown-key warnings.
        if (check && !check(item, e, where)) continue;
        reader.WarnUnknownKeys();
        out.push_back(std::move(item));
    }
    return out;
}

std::vector<Vector3> ReadPoints(AssetFile& file, const Json& root, const char* key) {
    std::vector<Vector3> out;
    const Json* list = ListAt(file, root, key);
    // A null list ends the loop at once. Refused points shift the later ones: without
    // monsterPoints[1], the file's monsterPoints[2] becomes the second in the result.
    for (size_t i = 0; list && i < list->size(); ++i) {
        Vector3 p;
        std::string expected;
        if (Convert((*list)[i], p, expected))
            out.push_back(p);
        else
            file.Error(At(key, i), "expected " + expected + ", found " + assets::Excerpt((*list)[i]) + "; left out");
    }
    return out;
}

// A placed object's name: its own when it has one, else kind and number.
void NameOf(std::string& name, const char* kind, size_t i) {
    if (name.empty()) name = std::string(kind) + "_" + std::to_string(i + 1);
}

bool CheckTrigger(AssetFile& file, const Vector3& trigger, const std::string& where) {
    if (Positive(trigger)) return true;
    file.Error(where + ".trigger", "a trigger needs a positive size on every axis; left out");
    return false;
}

}  // namespace

std::string FileOf(const std::string& name) {
    // The name is tested before it becomes part of a path; Level_1 gives maps/Level_1.json.
    // LoadMapData takes the empty result as a refusal.
    if (name.empty() || !Paths::IsBareName(name)) return {};
    return "maps/" + name + ".json";
}

std::optional<MapData> ReadMapData(const std::string& fileName, const std::string& text, int* errors) {
    AssetFile file(fileName);
    // Every return goes through here so that the count reaches the caller. It adds to *errors, so
    // the caller's variable has to be initialised.
    auto done = [&](std::optional<MapData> m) {
        if (errors) *errors += file.errors();
        return m;
    };
    std::string error;
    std::optional<Json> parsed = ParseJson(text, error);
    if (!parsed) {
        file.Error("", "not valid JSON: " + error);
        return done(std::nullopt);
    }
    const Json& root = *parsed;
    if (!root.is_object()) {
        file.Error("", "expected an object at the top, found " + assets::Excerpt(root));
        return done(std::nullopt);
    }
    // A top-level key that is read below has to be listed here too, or maps using it are warned
    // about. The top-level reader handles just three of these keys, so it is not asked for unknown
    // ones.
    static const char* const known[] = {"name",           "playerStart", "nav",          "geometry",
                                        "monsterPoints",  "humanPoints", "itemDropPoints", "doors",
                                        "slidingDoors",   "traps",       "chests",         "gifts"};
    for (auto it = root.begin(); it != root.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            file.Warning(it.key(), "no such field; ignored");

    MapData m;
    {
        // Top-level plain fields go through the same checked reader as the records.
        assets::JsonFieldReader reader(file, root, "");
        reader("name", m.name);
        reader("playerStart", m.playerStart);
        reader("nav", m.nav);
    }
    // Counted as an error, yet reading goes on with MapPose's defaults, so later faults are
    // reported in the same run.
    if (!root.contains("playerStart")) file.Error("playerStart", "missing; a map needs a start point");
    const NavBuildSettings defaults;
    // value > 0 is false for NaN and isfinite rules out infinity, so both are replaced by the
    // default.
    auto positive = [&](float& value, float fallback, const char* key) {
        if (value > 0 && std::isfinite(value)) return;
        file.Error(std::string("nav.") + key, "must be a positive number; using " + fmt::format("{:g}", fallback));
        value = fallback;
    };
    positive(m.nav.agentRadius, defaults.agentRadius, "agentRadius");
    positive(m.nav.agentHeight, defaults.agentHeight, "agentHeight");
    positive(m.nav.cellSize, defaults.cellSize, "cell");
    positive(m.nav.cellHeight, defaults.cellHeight, "cellHeight");
    // Zero is allowed here. The range is negated as a whole so that NaN, for which >= is false,
    // also ends in the error branch.
    if (!(m.nav.maxClimb >= 0 && std::isfinite(m.nav.maxClimb))) {
        file.Error("nav.maxClimb", "must not be negative; using " + fmt::format("{:g}", defaults.maxClimb));
        m.nav.maxClimb = defaults.maxClimb;
    }
    // Both ends are excluded: 0 and 90 fall back to the default, 89 is kept.
    if (!(m.nav.maxSlopeDeg > 0 && m.nav.maxSlopeDeg < 90)) {
        file.Error("nav.maxSlopeDeg", "must lie between 0 and 90 degrees; using " + fmt::format("{:g}", defaults.maxSlopeDeg));
        m.nav.maxSlopeDeg = defaults.maxSlopeDeg;
    }

    // ListAt passes over a missing key in silence, so its absence is reported here. A list that is
    // present but empty raises no error at this point.
    if (!root.contains("geometry")) file.Error("geometry", "missing; a map needs a floor");
    m.geometry = ReadRecords<MapBox>(file, root, "geometry", [&](MapBox& b, const Json& e, const std::string& where) {
        // Read apart: unset means "as the tag says".
        if (auto w = e.find("walkable"); w != e.end()) {
            if (w->is_boolean())
                b.walkable = w->get<bool>();
            else
                file.Error(where + ".walkable", "expected true or false, found " + assets::Excerpt(*w));
        }
        if (b.shape != "box") {
            file.Error(where + ".shape", "'" + b.shape + "' is not a shape maps are built of (box); left out");
            return false;
        }
        // Looks at the raw record, because the struct's defaults would hide a missing key: an
        // absent size would pass as 1 x 1 x 1.
        if (!e.contains("center") || !e.contains("size")) {
            file.Error(where + (e.contains("center") ? ".size" : ".center"), "missing; left out");
            return false;
        }
        if (!Positive(b.size)) {
            file.Error(where + ".size", "a box needs a positive size on every axis; left out");
            return false;
        }
        // The box is kept without a tag; it then blocks unless walkable says otherwise.
        if (b.tag.empty()) file.Error(where + ".tag", "missing; bullets and landings go by the tag");
        b.layerIndex = LayerMask::NameToLayer(b.layer);
        if (b.layerIndex < 0) {
            file.Error(where + ".layer", "'" + b.layer + "' is no layer; using Default");
            // Name and index change together so that they still agree.
            b.layer = "Default";
            b.layerIndex = 0;
        }
        return true;
    });
    m.monsterPoints = ReadPoints(file, root, "monsterPoints");
    m.humanPoints = ReadPoints(file, root, "humanPoints");
    m.itemDropPoints = ReadPoints(file, root, "itemDropPoints");
    m.doors = ReadRecords<DoorPlacement>(
        file, root, "doors",
        [&](DoorPlacement& d, const Json&, const std::string& where) { return CheckTrigger(file, d.trigger, where); });
    m.slidingDoors = ReadRecords<SlidingDoorPlacement>(
        file, root, "slidingDoors",
        [&](SlidingDoorPlacement& d, const Json&, const std::string& where) { return CheckTrigger(file, d.trigger, where); });
    m.traps = ReadRecords<TrapPlacement>(
        file, root, "traps",
        [&](TrapPlacement& t, const Json&, const std::string& where) { return CheckTrigger(file, t.trigger, where); });
    m.chests = ReadRecords<ChestPlacement>(file, root, "chests", [&](ChestPlacement& c, const Json&, const std::string& where) {
        // value defaults to 0, so a chest without the key is refused here as well.
        if (c.value <= 0) {
            file.Error(where + ".value", std::to_string(c.value) + ": a chest's cards would pay nothing; left out");
            return false;
        }
        return CheckTrigger(file, c.trigger, where);
    });
    m.gifts = ReadRecords<GiftPlacement>(file, root, "gifts", [](GiftPlacement&, const Json&, const std::string&) { return true; });
    // Names are filled in once refused records are gone, so i counts the kept ones: if chests[0]
    // was dropped, an unnamed chests[1] becomes Chest_1.
    for (size_t i = 0; i < m.doors.size(); ++i) NameOf(m.doors[i].name, "Door", i);
    for (size_t i = 0; i < m.slidingDoors.size(); ++i) NameOf(m.slidingDoors[i].name, "SlidingDoor", i);
    for (size_t i = 0; i < m.traps.size(); ++i) NameOf(m.traps[i].name, "Trap", i);
    for (size_t i = 0; i < m.chests.size(); ++i) NameOf(m.chests[i].name, "Chest", i);
    for (size_t i = 0; i < m.gifts.size(); ++i) NameOf(m.gifts[i].name, "Gift", i);
    return done(std::move(m));
}

std::optional<MapData> LoadMapData(const std::string& name, int* errors) {
    const std::string file = FileOf(name);
    if (file.empty()) {
        Log::Error("[Maps] '" + name + "' is not a map name (letters, digits, blanks and _ only)");
        if (errors) ++*errors;
        return std::nullopt;
    }
    std::optional<std::string> text = Resources::LoadText(file);
    if (!text) {
        // This temporary AssetFile only reports the message; its own count is not passed on, hence
        // the increment by hand.
        AssetFile(file).Error("", "cannot be read from " + Paths::AssetsPath());
        if (errors) ++*errors;
        return std::nullopt;
    }
    std::optional<MapData> m = ReadMapData(file, *text, errors);
    // The requested name wins because RegisterMaps registers the scene under it. A file that gives
    // no name is filled in without a warning.
    if (m && m->name != name) {
        if (!m->name.empty())
            AssetFile(file).Warning("name", "'" + m->name + "' where the file is named '" + name +
                                                "'; the map is known by the file's name");
        m->name = name;
    }
    return m;
}

}  // namespace maps
