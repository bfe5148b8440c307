/*
 * Getters that repair a negative field in place, so later direct reads see the fallback too.
 */
#include "framework/GameConfigBase.h"

namespace {
// Zero is kept; -1 with fallback 5 stores and returns 5.
int Repair(int& field, int fallback) {
    if (field < 0) field = fallback;
    return field;
}
}  // namespace

int GameConfigBase::adShowFromLevel() { return Repair(_adShowFromLevel, 0); }
int GameConfigBase::reviceCountDown() { return Repair(_reviceCountDown, 5); }
int GameConfigBase::reviceCountMax() { return Repair(_reviceCountMax, 0); }
int GameConfigBase::reviceNoThankCountDown() { return Repair(_reviceNoThankCountDown, 2); }
