#pragma once
// The record and type codes of the [MS-NRBF] stream, as far as our save graphs use them.
#include <cstdint>
#include <string_view>

namespace nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

// Bytes one value of a primitive type takes in the stream; 0 for the types we do not read or write.
constexpr int PrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean: return 1;
        case PrimitiveType::Int32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::Double:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

// The two libraries our classes live in.
inline constexpr std::string_view FrameworkLibrary = "Framework, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view GameLibrary = "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Header values the stream starts with.
inline constexpr int32_t RootId = 1;
inline constexpr int32_t HeaderId = -1;
inline constexpr int32_t MajorVersion = 1;
inline constexpr int32_t MinorVersion = 0;

// DateTime packs the ticks into the low 62 bits and the kind into the top two.
inline constexpr uint64_t DateTimeTicksMask = (uint64_t{1} << 62) - 1;

}  // namespace nrbf
