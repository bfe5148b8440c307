/*
 * Reads and writes the line's label through a handle that may be empty.
 */
#include "services/InAppExtraItem.h"

std::string InAppExtraItem::Description() const {
    const Text* t = description.get();
    return t ? t->text() : std::string();
}

void InAppExtraItem::SetDescription(const std::string& value) {
    if (Text* t = description.get()) t->SetText(value);
}
