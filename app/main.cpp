#include "engine/core/Core.h"

int main() {
    Engine::Step();
    Engine::Shutdown();
    return 0;
}
