#pragma once
// Writes and reads one object graph as an [MS-NRBF] stream. See ClassInfo.h for how classes describe themselves.
//
// The reader trusts nothing: it takes only the record types our graphs use and only the classes reachable
// from the root's class, checks every member's name and type against the class, bounds every length by the
// bytes left, refuses duplicate ids, unresolved references, cycles and deep nesting, treats data that ends
// before the message end as damage, checks the root's class and ignores whatever follows the message end.
// Members missing from the file keep the values the class's constructor gives them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/nrbf/ClassInfo.h"

namespace nrbf {

// The stream for the graph rooted at root, or nothing (and the reason in error) for a faulty description.
std::optional<std::string> WriteGraph(const ClassDesc& root, const void* obj, std::string* error = nullptr) noexcept;
// A new root object, or nullptr (and the reason in error) for a damaged or foreign stream. Never throws.
std::shared_ptr<void> ReadGraph(const ClassDesc& root, std::string_view bytes, std::string* error = nullptr) noexcept;

template <Described T>
std::optional<std::string> Serialize(const T& root, std::string* error = nullptr) noexcept {
    return WriteGraph(ClassOf<T>(), &root, error);
}

template <Described T>
std::shared_ptr<T> Deserialize(std::string_view bytes, std::string* error = nullptr) noexcept {
    return std::static_pointer_cast<T>(ReadGraph(ClassOf<T>(), bytes, error));
}

}  // namespace nrbf
