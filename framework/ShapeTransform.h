#pragma once
// Places a set of objects at the local positions of its own marker transforms, by index.
#include <vector>

#include "engine/core/Core.h"

class ShapeTransform : public MonoBehaviour {
public:
    std::vector<int> steps;
    std::vector<Handle<Transform>> posList;

    int totalPos() const { return static_cast<int>(posList.size()); }
    // Entry i of the given list takes the local position of marker i; missing or empty entries and
    // markers are skipped.
    ShapeTransform* SetChildPos(const std::vector<Transform*>& transforms);
};
