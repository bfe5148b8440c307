#include "engine/storage/nrbf/ClassInfo.h"

#include <deque>
#include <unordered_set>

#include "engine/storage/nrbf/Internal.h"

namespace nrbf {

int ClassDesc::Find(std::string_view memberName) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == memberName) return static_cast<int>(i);
    return -1;
}

ClassDesc MakeListClass(ClassRef element) {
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
        p.name = m.owner + "+" + m.fieldName;
        derived.members.push_back(std::move(p));
    }
    std::unordered_set<std::string> seen;
    for (const Member& m : derived.members) {
        if (m.name.empty() && derived.error.empty()) derived.error = derived.name + ": a member without a name";
        if (!seen.insert(m.name).second && derived.error.empty())
            derived.error = derived.name + ": the member " + m.name + " is named twice";
    }
    if (derived.members.size() > static_cast<size_t>(detail::MaxMembers) && derived.error.empty())
        derived.error = derived.name + ": too many members";
}

namespace detail {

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

Closure Reach(const ClassDesc& root) {
    Closure c;
    std::deque<const ClassDesc*> todo{&root};
    std::unordered_set<const ClassDesc*> seen{&root};
    while (!todo.empty()) {
        const ClassDesc* d = todo.front();
        todo.pop_front();
        if (!d->error.empty() && c.error.empty()) c.error = d->error;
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

}  // namespace detail
}  // namespace nrbf
