/*
 * Builds class descriptions and derives from them the encoded pieces that describe a class in a
 * binary stream. MakeListClass and MergeBase fill in members and record the first problem in the
 * description's error text instead of throwing. PlanOf then walks the reachable classes, encodes
 * names and types once, and caches the result in the description. A description must be complete
 * before its first PlanOf call, because later member changes do not rebuild the plan.
 */
#include "engine/storage/nrbf/ClassInfo.h"

#include <deque>
#include <memory>
#include <unordered_set>

#include "engine/storage/nrbf/Internal.h"

namespace nrbf {

namespace detail {
// Assignment drops this slot's plan and does not take the other's, since a plan holds pointers
// into the class graph of the description it was built for. References returned earlier by PlanOf
// end here.
PlanSlot& PlanSlot::operator=(const PlanSlot&) noexcept {
    delete plan.exchange(nullptr);
    return *this;
}
PlanSlot::~PlanSlot() { delete plan.load(); }
}  // namespace detail

// Exact, case-sensitive search; -1 when absent. A private base field is found only under its
// prefixed name.
int ClassDesc::Find(std::string_view memberName) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == memberName) return static_cast<int>(i);
    return -1;
}

ClassDesc MakeListClass(ClassRef element) {
    // The element is resolved immediately because its name is part of the list's name: "Game.Item"
    // in library "Game" ends the name with "[[Game.Item, Game]]". Its error is passed on to the
    // list.
    const ClassDesc& e = element();
    ClassDesc d;
    d.name = "System.Collections.Generic.List`1[[" + e.name + ", " + e.library + "]]";
    d.element = element;
    d.error = e.error;
    auto add = [&](const char* name, MemberKind kind, PrimitiveType p, ClassRef cls) {
        Member m;
        m.name = m.fieldName = name;
        m.owner = d.name;
        m.kind = kind;
        m.primitive = p;
        m.cls = cls;
        m.isPrivate = true;
        d.members.push_back(std::move(m));
    };
    // PlanOf encodes members in this order, so it is part of the output.
    add("_items", MemberKind::ObjectArray, PrimitiveType::Null, element);
    add("_size", MemberKind::Primitive, PrimitiveType::Int32, nullptr);
    add("_version", MemberKind::Primitive, PrimitiveType::Int32, nullptr);
    return d;
}

void MergeBase(ClassDesc& derived, std::vector<Member> ownMembers, const std::vector<Member>& baseMembers) {
    if (derived.error.empty() && (derived.name.empty() || derived.library.empty()))
        derived.error = "a class described without a name or library";
    for (Member& m : ownMembers) m.owner = derived.name;
    derived.members = std::move(ownMembers);
    // Public fields of the bases keep their names; private ones carry the declaring class's name.
    for (const Member& m : baseMembers)
        if (!m.isPrivate) derived.members.push_back(m);
    for (const Member& m : baseMembers) {
        if (!m.isPrivate) continue;
        Member p = m;
        // owner stays the class that first declared the field, and fieldName stays unprefixed, so
        // repeated merging never stacks prefixes: a private "hp" of "Game.Base" is "Game.Base+hp"
        // at any depth.
        p.name = m.owner + "+" + m.fieldName;
        derived.members.push_back(std::move(p));
    }
    std::unordered_set<std::string> seen;
    for (const Member& m : derived.members) {
        if (m.name.empty() && derived.error.empty()) derived.error = derived.name + ": a member without a name";
        // A derived field that repeats the name of a public base field is caught here, while equal
        // private names differ by their prefix.
        if (!seen.insert(m.name).second && derived.error.empty())
            derived.error = derived.name + ": the member " + m.name + " is named twice";
    }
    if (derived.members.size() > static_cast<size_t>(detail::MaxMembers) && derived.error.empty())
        derived.error = derived.name + ": too many members";
}

namespace detail {

// Object, List and ObjectArray members must have cls set, as it is called here. Lists are marked
// as system classes and carry no library; an array's type name is the element's with "[]" added.
TypeSpec SpecOf(const Member& m) {
    TypeSpec s;
    switch (m.kind) {
        case MemberKind::Primitive:
            s.binary = BinaryType::Primitive;
            s.primitive = m.primitive;
            break;
        case MemberKind::String: s.binary = BinaryType::String; break;
        case MemberKind::PrimitiveArray:
            s.binary = BinaryType::PrimitiveArray;
            s.primitive = m.primitive;
            break;
        case MemberKind::Object:
            s.binary = BinaryType::Class;
            s.typeName = m.cls().name;
            s.library = m.cls().library;
            break;
        case MemberKind::List:
            s.binary = BinaryType::SystemClass;
            s.typeName = m.cls().name;
            break;
        case MemberKind::ObjectArray:
            s.binary = BinaryType::Class;
            s.typeName = m.cls().name + "[]";
            s.library = m.cls().library;
            break;
    }
    return s;
}

// Breadth-first walk over member classes. Classes are marked as seen when queued, so cycles and
// self-references end. The first error is kept, but the walk goes on to collect the remaining
// classes.
Closure Reach(const ClassDesc& root) {
    Closure c;
    std::deque<const ClassDesc*> todo{&root};
    std::unordered_set<const ClassDesc*> seen{&root};
    while (!todo.empty()) {
        const ClassDesc* d = todo.front();
        todo.pop_front();
        if (!d->error.empty() && c.error.empty()) c.error = d->error;
        // Descriptions are told apart by address, so two distinct ones sharing a name are an
        // error; the first stays in the map.
        auto [it, fresh] = c.byName.emplace(d->name, d);
        if (!fresh && it->second != d && c.error.empty()) c.error = "two classes are named " + d->name;
        for (const Member& m : d->members) {
            if (!m.cls) continue;
            const ClassDesc* next = &m.cls();
            if (seen.insert(next).second) todo.push_back(next);
        }
    }
    return c;
}

namespace {
// The length of the well-formed UTF-8 sequence at the start of s, or 0.
size_t Utf8Sequence(std::string_view s) {
    // The input must not be empty, as the first byte is read at once.
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t c = b(0);
    size_t n = 0;
    uint8_t lo = 0x80, hi = 0xbf;  // the second byte's range, narrowed against overlong forms and surrogates
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        // F4 90 and above would encode values past U+10FFFF.
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    // The length test comes first so that a truncated sequence is not read past its end.
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xbf) return 0;
    return n;
}
}  // namespace

std::string Printable(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        // The backslash is escaped too, as \x5c, so a literal one cannot be confused with an
        // escape.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (size_t n = c >= 0x80 ? Utf8Sequence(bytes.substr(i)) : 0) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        out += "\\x";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xf]);
        // Only one byte is consumed after an invalid start, so a well-formed sequence right behind
        // it is still recognized.
        ++i;
    }
    return out;
}

// Writes the byte length in groups of seven bits, lowest first, with the high bit set while more
// follow: 300 becomes AC 02. Empty text is a single zero byte.
void AppendText(std::string& out, std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
        out.push_back(static_cast<char>(static_cast<uint8_t>(n | 0x80)));
        n >>= 7;
    }
    out.push_back(static_cast<char>(static_cast<uint8_t>(n)));
    out.append(s);
}

const Plan& PlanOf(const ClassDesc& cls) {
    // The acquire load pairs with the releasing exchange below, so a thread that sees the pointer
    // also sees the finished plan.
    if (const Plan* p = cls.plan.plan.load(std::memory_order_acquire)) return *p;
    auto fresh = std::make_unique<Plan>();
    fresh->closure = Reach(cls);
    AppendText(fresh->head, cls.name);
    const auto count = static_cast<uint32_t>(cls.members.size());
    // The member count takes four bytes, lowest first: 3 is 03 00 00 00.
    for (int i = 0; i < 4; ++i) fresh->head.push_back(static_cast<char>((count >> (8 * i)) & 0xff));
    fresh->membersAt = fresh->head.size();
    for (size_t i = 0; i < cls.members.size(); ++i) fresh->inOrder.push_back(static_cast<int>(i));
    for (const Member& m : cls.members) AppendText(fresh->head, m.name);
    // A separate loop, because head holds all the names before the first type byte.
    for (const Member& m : cls.members) {
        fresh->specs.push_back(SpecOf(m));
        const TypeSpec& s = fresh->specs.back();
        fresh->head.push_back(static_cast<char>(s.binary));
        std::string typeName;
        if (s.binary == BinaryType::Class || s.binary == BinaryType::SystemClass) AppendText(typeName, s.typeName);
        // Members without a class type get an empty entry, keeping typeNames aligned with the
        // member index.
        fresh->typeNames.push_back(std::move(typeName));
    }
    // Two threads may race to the first use; one plan wins and the other is dropped.
    const Plan* expected = nullptr;
    // On success the slot takes ownership, hence the release; on failure expected holds the
    // winner's plan and fresh frees its own.
    if (cls.plan.plan.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *fresh.release();
    return *expected;
}

}  // namespace detail
}  // namespace nrbf
