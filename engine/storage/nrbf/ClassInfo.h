#pragma once
// How a C++ class enters an [MS-NRBF] stream: its name, its library and its ordered, named, typed members.
//
// A class describes itself once with a free function found by argument-dependent lookup:
//
//     void Describe(nrbf::ClassInfo<LevelData>& c) {
//         c.Class("LevelData", nrbf::FrameworkLibrary)
//             .Field("_process", &LevelData::_process)
//             .Field("_level", &LevelData::_level);
//     }
//
// and a derived class names its base with .Base<B>(). The member list follows the original serializer:
// the class's own fields in the order given, then the public fields of its bases under their plain names,
// then the private fields of its bases (a leading underscore marks one) as "Base+field".
//
// Member types and how they are stored:
//   bool, int32_t, int64_t, float, double, DateTime, enums of 32 bits   primitive values
//   std::optional<std::string>   a string, null kept apart from ""; std::string reads a null as ""
//   std::vector<P>, std::array<P, N> of those primitives               a single-dimension primitive array
//   a described class by value, or std::shared_ptr to one (null allowed) a class object, written after its parent
//   std::vector<C> or std::vector<std::shared_ptr<C>> of a described C  the generic list List<C>;
//                                                                     with nrbf::AsArray a plain C[] array
// Objects held by shared_ptr keep their identity: one object reached twice is written once and read back
// as one object. Equal strings are written once and referenced after, as the original's interned strings
// are. Graphs must not have cycles (the reader refuses them) nor nest deeper than 32 objects. The declared
// type is what is stored: a derived object behind a base pointer is written as the base. A null in the
// stream where the C++ member cannot hold one (an object by value, a vector) is damage, not a default.
// Declare Describe right after its class, before anything stores the class.
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/storage/DateTime.h"
#include "engine/storage/nrbf/Records.h"

namespace nrbf {

struct ClassDesc;
// Classes are reached lazily so that they may refer to each other.
using ClassRef = const ClassDesc& (*)();

enum class MemberKind : uint8_t { Primitive, String, PrimitiveArray, Object, List, ObjectArray };

// One member value as the reader found it: a primitive, a null, or a reference to an object record.
struct Value {
    enum class Tag : uint8_t { Primitive, Null, Reference };
    Tag tag = Tag::Null;
    int32_t id = 0;
    uint64_t bits = 0;
    static Value Null() { return {}; }
    static Value Ref(int32_t id) { return {Tag::Reference, id, 0}; }
    bool IsNull() const { return tag == Tag::Null; }
};

// A vector of class elements as the writer walks it.
struct SequenceOps {
    size_t (*size)(const void* seq);
    const void* (*at)(const void* seq, size_t i);  // nullptr for a null element
    bool shared;                                    // elements are shared_ptr: identity is kept
};

// A vector or array of primitives as the writer walks it.
struct PrimitiveSequenceOps {
    size_t (*size)(const void* seq);
    uint64_t (*at)(const void* seq, size_t i);
};

// What member writers call while an object is written. Objects are given an id and written later.
class Encoder {
public:
    virtual ~Encoder() = default;
    virtual void Primitive(PrimitiveType type, uint64_t bits) = 0;
    virtual void String(const std::string* text) = 0;  // nullptr writes a null
    virtual void Null() = 0;
    virtual void Object(const ClassDesc& cls, const void* obj, bool shared) = 0;  // obj may be nullptr
    // cls is the list class for MemberKind::List, the element class for MemberKind::ObjectArray.
    virtual void Sequence(MemberKind kind, const ClassDesc& cls, const void* seq, const SequenceOps& ops) = 0;
    virtual void PrimitiveArray(PrimitiveType type, const void* seq, const PrimitiveSequenceOps& ops) = 0;
};

// What member readers call to turn values into C++ objects. Each returns false after recording an error.
class Binder {
public:
    virtual ~Binder() = default;
    virtual bool String(const Value& v, std::optional<std::string>& out) = 0;
    virtual bool ObjectInto(const Value& v, const ClassDesc& cls, void* target) = 0;
    virtual bool SharedObject(const Value& v, const ClassDesc& cls, std::shared_ptr<void>& out) = 0;
    // The element values of a list (the first _size items) or of an array.
    virtual bool Sequence(const Value& v, MemberKind kind, const ClassDesc& cls, std::vector<Value>& elements) = 0;
    // The raw little-endian bytes of a primitive array.
    virtual bool PrimitiveArray(const Value& v, PrimitiveType type, std::string_view& raw) = 0;
    virtual bool Fail(std::string message) = 0;
};

struct Member {
    std::string name;       // as written: plain, or "Base+field" for an inherited private field
    std::string fieldName;  // as declared
    std::string owner;      // the class that declares it
    MemberKind kind = MemberKind::Primitive;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    ClassRef cls = nullptr;                         // Object: its class; List: the list class; ObjectArray: the element class
    bool isPrivate = false;
    std::function<void(const void* obj, Encoder&)> write;
    std::function<bool(void* obj, const Value& v, Binder&)> read;
};

namespace detail {
struct Plan;
// What the writer and reader precompute for a class on first use (Internal.h). A copy starts empty.
class PlanSlot {
public:
    PlanSlot() = default;
    PlanSlot(const PlanSlot&) noexcept {}
    PlanSlot& operator=(const PlanSlot&) noexcept;
    ~PlanSlot();
    mutable std::atomic<const Plan*> plan{nullptr};
};
}  // namespace detail

struct ClassDesc {
    std::string name;
    std::string library;  // empty for the system's list class
    std::vector<Member> members;
    std::function<std::shared_ptr<void>()> make;
    ClassRef element = nullptr;  // set on list classes only
    std::string error;           // a fault in the description, reported by every read and write
    detail::PlanSlot plan;
    bool IsList() const { return element != nullptr; }
    int Find(std::string_view memberName) const;
};

// The system list class "System.Collections.Generic.List`1[[C, library]]" of one element class.
ClassDesc MakeListClass(ClassRef element);
// Appends a base's members behind the derived class's own, named as the original serializer names them.
void MergeBase(ClassDesc& derived, std::vector<Member> ownMembers, const std::vector<Member>& baseMembers);

template <class T>
class ClassInfo;

template <class T>
concept Described = std::is_class_v<T> && std::is_default_constructible_v<T> &&
                    requires(ClassInfo<T>& c) { Describe(c); };

template <Described T>
const ClassDesc& ClassOf();
template <Described T>
const ClassDesc& ListClassOf() {
    static const ClassDesc desc = MakeListClass(&ClassOf<T>);
    return desc;
}

// ---- primitive values ----
template <class M>
struct PrimitiveCodec;

template <>
struct PrimitiveCodec<bool> {
    static constexpr PrimitiveType type = PrimitiveType::Boolean;
    static uint64_t ToBits(bool v) { return v ? 1 : 0; }
    static bool FromBits(uint64_t b) { return b != 0; }
};
template <>
struct PrimitiveCodec<int32_t> {
    static constexpr PrimitiveType type = PrimitiveType::Int32;
    static uint64_t ToBits(int32_t v) { return static_cast<uint32_t>(v); }
    static int32_t FromBits(uint64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b)); }
};
template <>
struct PrimitiveCodec<int64_t> {
    static constexpr PrimitiveType type = PrimitiveType::Int64;
    static uint64_t ToBits(int64_t v) { return static_cast<uint64_t>(v); }
    static int64_t FromBits(uint64_t b) { return static_cast<int64_t>(b); }
};
template <>
struct PrimitiveCodec<float> {
    static constexpr PrimitiveType type = PrimitiveType::Single;
    static uint64_t ToBits(float v) { return std::bit_cast<uint32_t>(v); }
    static float FromBits(uint64_t b) { return std::bit_cast<float>(static_cast<uint32_t>(b)); }
};
template <>
struct PrimitiveCodec<double> {
    static constexpr PrimitiveType type = PrimitiveType::Double;
    static uint64_t ToBits(double v) { return std::bit_cast<uint64_t>(v); }
    static double FromBits(uint64_t b) { return std::bit_cast<double>(b); }
};
template <>
struct PrimitiveCodec<DateTime> {
    static constexpr PrimitiveType type = PrimitiveType::DateTime;
    static uint64_t ToBits(const DateTime& v) {
        return (static_cast<uint64_t>(v.ticks) & DateTimeTicksMask) | (static_cast<uint64_t>(v.kind) << 62);
    }
    static DateTime FromBits(uint64_t b) {
        return {static_cast<int64_t>(b & DateTimeTicksMask), static_cast<DateTimeKind>(b >> 62)};
    }
};
// Enumerations of 32 bits are stored as their Int32 value.
template <class E>
    requires std::is_enum_v<E>
struct PrimitiveCodec<E> {
    static_assert(sizeof(E) == 4, "only 32-bit enumerations are stored");
    static constexpr PrimitiveType type = PrimitiveType::Int32;
    static uint64_t ToBits(E v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); }
    static E FromBits(uint64_t b) { return static_cast<E>(static_cast<int32_t>(static_cast<uint32_t>(b))); }
};

template <class M>
concept PrimitiveValue = requires(M m, uint64_t b) {
    { PrimitiveCodec<M>::type } -> std::convertible_to<PrimitiveType>;
    PrimitiveCodec<M>::ToBits(m);
    PrimitiveCodec<M>::FromBits(b);
};

// Reads element i of a raw little-endian primitive array.
inline uint64_t RawElement(std::string_view raw, size_t i, int size) {
    uint64_t b = 0;
    for (int k = 0; k < size; ++k) b |= static_cast<uint64_t>(static_cast<uint8_t>(raw[i * size + k])) << (8 * k);
    return b;
}

// ---- member codecs: one per supported member type ----
template <class M>
struct FieldCodec {
    static_assert(sizeof(M) == 0, "this member type cannot be stored in a save graph");
};

template <PrimitiveValue M>
struct FieldCodec<M> {
    static constexpr MemberKind kind = MemberKind::Primitive;
    static constexpr PrimitiveType primitive = PrimitiveCodec<M>::type;
    static constexpr ClassRef cls = nullptr;
    static void Write(const M& m, Encoder& e) { e.Primitive(primitive, PrimitiveCodec<M>::ToBits(m)); }
    static bool Read(M& m, const Value& v, Binder&) {
        m = PrimitiveCodec<M>::FromBits(v.bits);
        return true;
    }
};

template <>
struct FieldCodec<std::optional<std::string>> {
    static constexpr MemberKind kind = MemberKind::String;
    static constexpr PrimitiveType primitive = PrimitiveType::Null;
    static constexpr ClassRef cls = nullptr;
    static void Write(const std::optional<std::string>& m, Encoder& e) { e.String(m ? &*m : nullptr); }
    static bool Read(std::optional<std::string>& m, const Value& v, Binder& b) { return b.String(v, m); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr MemberKind kind = MemberKind::String;
    static constexpr PrimitiveType primitive = PrimitiveType::Null;
    static constexpr ClassRef cls = nullptr;
    static void Write(const std::string& m, Encoder& e) { e.String(&m); }
    static bool Read(std::string& m, const Value& v, Binder& b) {
        std::optional<std::string> s;
        if (!b.String(v, s)) return false;
        m = s ? std::move(*s) : std::string();
        return true;
    }
};

template <PrimitiveValue P>
struct FieldCodec<std::vector<P>> {
    using V = std::vector<P>;
    static constexpr MemberKind kind = MemberKind::PrimitiveArray;
    static constexpr PrimitiveType primitive = PrimitiveCodec<P>::type;
    static constexpr ClassRef cls = nullptr;
    static constexpr PrimitiveSequenceOps ops{
        [](const void* s) { return static_cast<const V*>(s)->size(); },
        [](const void* s, size_t i) { return PrimitiveCodec<P>::ToBits((*static_cast<const V*>(s))[i]); }};
    static void Write(const V& m, Encoder& e) { e.PrimitiveArray(primitive, &m, ops); }
    static bool Read(V& m, const Value& v, Binder& b) {
        std::string_view raw;
        if (!b.PrimitiveArray(v, primitive, raw)) return false;
        const int size = PrimitiveSize(primitive);
        m.clear();
        m.reserve(raw.size() / size);
        for (size_t i = 0; i < raw.size() / size; ++i) m.push_back(PrimitiveCodec<P>::FromBits(RawElement(raw, i, size)));
        return true;
    }
};

template <PrimitiveValue P, size_t N>
struct FieldCodec<std::array<P, N>> {
    using V = std::array<P, N>;
    static constexpr MemberKind kind = MemberKind::PrimitiveArray;
    static constexpr PrimitiveType primitive = PrimitiveCodec<P>::type;
    static constexpr ClassRef cls = nullptr;
    static constexpr PrimitiveSequenceOps ops{
        [](const void*) { return N; },
        [](const void* s, size_t i) { return PrimitiveCodec<P>::ToBits((*static_cast<const V*>(s))[i]); }};
    static void Write(const V& m, Encoder& e) { e.PrimitiveArray(primitive, &m, ops); }
    static bool Read(V& m, const Value& v, Binder& b) {
        std::string_view raw;
        if (!b.PrimitiveArray(v, primitive, raw)) return false;
        const int size = PrimitiveSize(primitive);
        if (raw.size() / size != N)
            return b.Fail("an array of " + std::to_string(raw.size() / size) + " items where " + std::to_string(N) +
                          " are expected");
        for (size_t i = 0; i < N; ++i) m[i] = PrimitiveCodec<P>::FromBits(RawElement(raw, i, size));
        return true;
    }
};

template <Described C>
struct FieldCodec<C> {
    static constexpr MemberKind kind = MemberKind::Object;
    static constexpr PrimitiveType primitive = PrimitiveType::Null;
    static constexpr ClassRef cls = &ClassOf<C>;
    static void Write(const C& m, Encoder& e) { e.Object(ClassOf<C>(), &m, false); }
    static bool Read(C& m, const Value& v, Binder& b) { return b.ObjectInto(v, ClassOf<C>(), &m); }
};

template <Described C>
struct FieldCodec<std::shared_ptr<C>> {
    static constexpr MemberKind kind = MemberKind::Object;
    static constexpr PrimitiveType primitive = PrimitiveType::Null;
    static constexpr ClassRef cls = &ClassOf<C>;
    static void Write(const std::shared_ptr<C>& m, Encoder& e) { e.Object(ClassOf<C>(), m.get(), true); }
    static bool Read(std::shared_ptr<C>& m, const Value& v, Binder& b) {
        std::shared_ptr<void> p;
        if (!b.SharedObject(v, ClassOf<C>(), p)) return false;
        m = std::static_pointer_cast<C>(std::move(p));
        return true;
    }
};

// Element access for vectors of objects, by value or shared.
template <class E>
struct ElementTraits;
template <Described C>
struct ElementTraits<C> {
    using Class = C;
    static constexpr bool shared = false;
    static const void* Ptr(const C& e) { return &e; }
    static bool Read(std::vector<C>& out, const Value& v, Binder& b) {
        if (v.IsNull()) return b.Fail("a null item in a list of " + ClassOf<C>().name + " values");
        out.emplace_back();
        return b.ObjectInto(v, ClassOf<C>(), &out.back());
    }
};
template <Described C>
struct ElementTraits<std::shared_ptr<C>> {
    using Class = C;
    static constexpr bool shared = true;
    static const void* Ptr(const std::shared_ptr<C>& e) { return e.get(); }
    static bool Read(std::vector<std::shared_ptr<C>>& out, const Value& v, Binder& b) {
        std::shared_ptr<void> p;
        if (!b.SharedObject(v, ClassOf<C>(), p)) return false;
        out.push_back(std::static_pointer_cast<C>(std::move(p)));
        return true;
    }
};

template <class E>
concept ObjectElement = requires { typename ElementTraits<E>::Class; };

template <ObjectElement E, MemberKind K>
struct SequenceCodec {
    using V = std::vector<E>;
    using C = typename ElementTraits<E>::Class;
    static constexpr MemberKind kind = K;
    static constexpr PrimitiveType primitive = PrimitiveType::Null;
    static constexpr ClassRef cls = K == MemberKind::List ? &ListClassOf<C> : &ClassOf<C>;
    static constexpr SequenceOps ops{[](const void* s) { return static_cast<const V*>(s)->size(); },
                                     [](const void* s, size_t i) {
                                         return ElementTraits<E>::Ptr((*static_cast<const V*>(s))[i]);
                                     },
                                     ElementTraits<E>::shared};
    static void Write(const V& m, Encoder& e) { e.Sequence(K, cls(), &m, ops); }
    static bool Read(V& m, const Value& v, Binder& b) {
        std::vector<Value> items;
        if (!b.Sequence(v, K, cls(), items)) return false;
        m.clear();
        m.reserve(items.size());
        for (const Value& item : items)
            if (!ElementTraits<E>::Read(m, item, b)) return false;
        return true;
    }
};

template <ObjectElement E>
struct FieldCodec<std::vector<E>> : SequenceCodec<E, MemberKind::List> {};

// Marks a vector of objects to be stored as a plain array rather than as a list.
struct AsArrayTag {};
inline constexpr AsArrayTag AsArray{};

template <class T>
class ClassInfo {
public:
    explicit ClassInfo(ClassDesc& desc) : desc_(desc) {}

    ClassInfo& Class(std::string_view name, std::string_view library) {
        desc_.name = name;
        desc_.library = library;
        return *this;
    }

    template <Described B>
    ClassInfo& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        const ClassDesc& base = ClassOf<B>();
        if (!base.error.empty() && desc_.error.empty()) desc_.error = base.error;
        if (!baseMembers_.empty() && desc_.error.empty()) desc_.error = "more than one base class";
        for (const Member& m : base.members) {
            Member up = m;
            up.write = [w = m.write](const void* obj, Encoder& e) { w(static_cast<const B*>(static_cast<const T*>(obj)), e); };
            up.read = [r = m.read](void* obj, const Value& v, Binder& b) {
                return r(static_cast<B*>(static_cast<T*>(obj)), v, b);
            };
            baseMembers_.push_back(std::move(up));
        }
        return *this;
    }

    template <class M>
    ClassInfo& Field(std::string_view name, M T::*field) {
        return Add<FieldCodec<M>>(name, field);
    }

    template <ObjectElement E>
    ClassInfo& Field(std::string_view name, std::vector<E> T::*field, AsArrayTag) {
        return Add<SequenceCodec<E, MemberKind::ObjectArray>>(name, field);
    }

    // Called once the description is complete.
    void Finish() { MergeBase(desc_, std::move(own_), baseMembers_); }

private:
    template <class Codec, class M>
    ClassInfo& Add(std::string_view name, M T::*field) {
        Member m;
        m.name = m.fieldName = name;
        m.owner = desc_.name;
        m.kind = Codec::kind;
        m.primitive = Codec::primitive;
        m.cls = Codec::cls;
        m.isPrivate = !name.empty() && name.front() == '_';
        m.write = [field](const void* obj, Encoder& e) { Codec::Write(static_cast<const T*>(obj)->*field, e); };
        m.read = [field](void* obj, const Value& v, Binder& b) { return Codec::Read(static_cast<T*>(obj)->*field, v, b); };
        own_.push_back(std::move(m));
        return *this;
    }

    ClassDesc& desc_;
    std::vector<Member> own_;
    std::vector<Member> baseMembers_;
};

template <Described T>
const ClassDesc& ClassOf() {
    static const ClassDesc desc = [] {
        ClassDesc d;
        ClassInfo<T> info(d);
        Describe(info);
        info.Finish();
        d.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        return d;
    }();
    return desc;
}

}  // namespace nrbf
