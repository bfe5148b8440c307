#pragma once
// A tile of the letter board: its row and column.
#include "engine/core/Core.h"

class GroundController : public MonoBehaviour {
public:
    Vector3 coord;  // (row, 0, column)

    Vector3 Coord() const { return coord; }
    void Init(int row, int col) { coord = Vector3(static_cast<float>(row), 0, static_cast<float>(col)); }
};
