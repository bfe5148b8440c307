#pragma once
// A stage's bubble colours: how many stacks and which bubble kinds.
#include <vector>

struct StageColorData {
    int numStack = 0;
    std::vector<int> bubbleTypes;
};
