#pragma once
// Shared by the writer and the reader: how a member's type appears in a class record, and the classes a root reaches.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/storage/nrbf/ClassInfo.h"

namespace nrbf::detail {

struct TypeSpec {
    BinaryType binary = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string typeName;                           // Class and SystemClass
    std::string_view library;                       // Class
};

TypeSpec SpecOf(const Member& m);

// Every class reachable from a root, by the name its records carry; lists under their system class name.
struct Closure {
    std::unordered_map<std::string_view, const ClassDesc*> byName;
    std::string error;  // a faulty description or two classes of one name
};
Closure Reach(const ClassDesc& root);

// Limits that keep a hostile stream from costing more than a save file ever needs.
inline constexpr int MaxDepth = 32;
inline constexpr int32_t MaxMembers = 256;
inline constexpr size_t MaxStringBytes = 1 << 20;
inline constexpr size_t MaxArrayItems = 1 << 20;  // beyond the bytes of the stream, for runs of nulls

}  // namespace nrbf::detail
