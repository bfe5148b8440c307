#pragma once
// The progress of a timed state, posted every frame while it runs. The state pointer is valid only during
// the post.
class FiniteState;

struct MessageFSMUpdate {
    MessageFSMUpdate(FiniteState* state, float process, float elapsed, float total)
        : state(state), process(process), elapsed(elapsed), total(total) {}
    FiniteState* state = nullptr;
    float process = 0;  // 0..1
    float elapsed = 0;  // seconds
    float total = 0;    // seconds
};
