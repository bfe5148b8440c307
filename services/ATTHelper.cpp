/*
 * Suspends for a single frame and ends, without touching any state.
 */
#include "services/ATTHelper.h"

Routine ATTHelper::DOCheckATT() { co_await WaitForNextFrame(); }
