#pragma once
// Shared by the writer and the reader: how a member's type appears in a class record, and the classes a root reaches.
#include <atomic>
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

// Worked out once per class so that a write or read does no name building or member search of its own.
struct Plan {
    std::vector<TypeSpec> specs;         // one per member
    std::string head;                    // the class record's name, member count, member names and binary types
    size_t membersAt = 0;                // where the member names start in head
    std::vector<int> inOrder;            // 0, 1, ... one per member
    std::vector<std::string> typeNames;  // per member: the encoded type name of a class or system class member
    Closure closure;                     // the classes reached with this class as the root
    mutable std::atomic<size_t> streamSize{0};  // the last stream written from this root sizes the next buffer
};
const Plan& PlanOf(const ClassDesc& cls);

// Text from a stream as a log line may quote it: well-formed UTF-8 stays, any other byte, a control
// character and the backslash become \xNN.
std::string Printable(std::string_view bytes);

// Appends a length in 7-bit groups, low group first, then the bytes.
void AppendText(std::string& out, std::string_view s);

// Limits that keep a hostile stream from costing more than a save file ever needs.
inline constexpr int MaxDepth = 32;
inline constexpr int32_t MaxMembers = 256;
inline constexpr size_t MaxStringBytes = 1 << 20;
inline constexpr size_t MaxArrayItems = 1 << 20;  // beyond the bytes of the stream, for runs of nulls

}  // namespace nrbf::detail
