// Reads a stream in two passes: the records into a table (checking each against the classes we know),
// then the objects from the root down, resolving references. Nothing in the stream is trusted.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/storage/nrbf/Internal.h"
#include "engine/storage/nrbf/Nrbf.h"

namespace nrbf {
namespace {

using detail::TypeSpec;

// A forward cursor over the stream. The position stays at or below the size, so Left() cannot wrap
// around. A read that fails for want of bytes leaves the position where it was, so an error
// message can quote the place where the data ran out.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    size_t Left() const { return data_.size() - pos_; }
    size_t Offset() const { return pos_; }
    bool U8(uint8_t& v) {
        if (Left() < 1) return false;
        v = static_cast<uint8_t>(data_[pos_++]);
        return true;
    }
    // Reads size little-endian bytes as an unsigned number. size must be from 0 to 8, as the
    // shifts below fill a 64-bit value. The widths in the switch go to Fixed, where the length is
    // known at compile time; others are put together byte by byte.
    bool Raw(int size, uint64_t& v) {
        switch (size) {
            case 1: return Fixed<1>(v);
            case 4: return Fixed<4>(v);
            case 8: return Fixed<8>(v);
            default: break;
        }
        if (Left() < static_cast<size_t>(size)) return false;
        v = 0;
        for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
        pos_ += size;
        return true;
    }
    // The conversion goes through uint32_t to keep the bit pattern: the bytes FF FF FF FF give
    // 4294967295 in b and -1 in v.
    bool I32(int32_t& v) {
        uint64_t b = 0;
        if (!Fixed<4>(b)) return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(b));
        return true;
    }
    // Steps over the next bytes if they are exactly these.
    bool Skip(std::string_view expected) {
        // A mismatch moves nothing, so the caller can parse the same bytes another way, as
        // ReadClass does when a record is not laid out like our own.
        if (Left() < expected.size() || data_.compare(pos_, expected.size(), expected) != 0) return false;
        pos_ += expected.size();
        return true;
    }
    // Hands out a view, not a copy, so the stream's buffer must stay alive until the objects are
    // bound.
    bool Take(size_t n, std::string_view& out) {
        if (Left() < n) return false;
        out = data_.substr(pos_, n);
        pos_ += n;
        return true;
    }

private:
    // v is cleared first because the copy fills just its low Size bytes on a little-endian
    // machine. The bytes 2A 01 00 00 give 0x12A, or 298, on either byte order.
    template <int Size>
    bool Fixed(uint64_t& v) {
        if (Left() < static_cast<size_t>(Size)) return false;
        v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, data_.data() + pos_, Size);
        } else {
            for (int i = 0; i < Size; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
        }
        pos_ += Size;
        return true;
    }
    std::string_view data_;
    size_t pos_ = 0;
};

// Record ids to indexes. Our streams number their records densely from 1, so ids up to a bound the
// stream's size sets live in a vector; any others (a foreign or hostile stream) in a map.
class IdTable {
public:
    // Our records take five bytes or more each, which sizes the vector for the ids our writer gives.
    IdTable(std::vector<uint32_t>& dense, size_t denseLimit, size_t expected) : limit_(denseLimit), dense_(dense) {
        // The vector is borrowed and may hold an earlier read's indexes; assign overwrites them.
        // For a stream of 1000 bytes the object table has a limit of 1016 and starts with 216
        // slots; ids from 1016 up go to the map.
        dense_.assign(std::min(limit_, expected), Empty);
    }
    bool Insert(int32_t id, uint32_t value) {
        if (id > 0 && static_cast<size_t>(id) < limit_) {
            auto i = static_cast<size_t>(id);
            // Growth at least doubles the table, so rising ids do not resize it one by one: with
            // 216 slots, id 300 makes it 432. Since i is below limit_, the slot exists after the
            // resize.
            if (i >= dense_.size()) [[unlikely]]
                dense_.resize(std::min(limit_, std::max(i + 1, dense_.size() * 2)), Empty);
            // False means the id is taken. The same test on limit_ picks the store here and in
            // Find, so a duplicate is seen whether it lives in the vector or in the map.
            if (dense_[i] != Empty) return false;
            dense_[i] = value;
            return true;
        }
        return sparse_.emplace(id, value).second;
    }
    // The returned pointer may dangle after the next Insert, which can move the vector, so callers
    // read the index at once.
    const uint32_t* Find(int32_t id) const {
        if (id > 0 && static_cast<size_t>(id) < limit_) {
            auto i = static_cast<size_t>(id);
            return i < dense_.size() && dense_[i] != Empty ? &dense_[i] : nullptr;
        }
        auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }

private:
    // Marks a free slot, so this value cannot be stored as an index.
    static constexpr uint32_t Empty = UINT32_MAX;
    size_t limit_;
    std::vector<uint32_t>& dense_;
    std::unordered_map<int32_t, uint32_t> sparse_;
};

// One instance serves one read. Run parses the records and then binds from the root: BindMembers
// calls the member readers of ClassInfo.h, which call back into the Binder methods here, which
// call BindMembers for nested objects. Budgets, depth and object states are not reset, so Run must
// not be called twice.
class StreamReader final : public Binder {
public:
    // Tables a read fills, kept from one read to the next on a thread: a read then allocates little
    // beyond the objects it makes.
    struct Scratch;

    // The class description, the stream and the scratch tables are held by reference or as a view
    // and must outlive the reader.
    StreamReader(const ClassDesc& root, std::string_view data, Scratch& scratch)
        : root_(root),
          in_(data),
          metadata_(scratch.metadata, data.size() + 16, 64),
          objects_(scratch.objects, data.size() + 16, data.size() / 5 + 16),
          objs_(scratch.objs),
          values_(scratch.values) {
        // The tables can still hold entries of the previous read on this thread, among them views
        // into its stream. clear() drops them but keeps the capacity.
        objs_.clear();
        values_.clear();
        // Text handed out may exceed the stream (one record can be referenced often), but not by much.
        stringBudget_ = (size_t{1} << 20) + 16 * data.size();
        // One budget covers all object arrays of the stream together: 1000 bytes of data allow
        // 1,049,576 items in total.
        arrayBudget_ = detail::MaxArrayItems + data.size();
        // Every value takes at least a byte and every object five: sized for a save, grown for more.
        values_.reserve(std::min<size_t>(data.size() / 8 + 16, 1 << 16));
        // The caps on both reservations equal the capacities that Trim still keeps. A stream of
        // 80,000 bytes reserves 10,016 values and 3,349 objects.
        objs_.reserve(std::min<size_t>(data.size() / 24 + 16, 1 << 14));
    }

    // Binding starts after the whole stream has parsed, so a damaged record later in the data
    // stops the read before an object is made. On success error is left untouched.
    std::shared_ptr<void> Run(std::string* error) {
        std::shared_ptr<void> result = Parse() ? BindRoot() : nullptr;
        if (!result && error) *error = error_.empty() ? "unreadable" : error_;
        return result;
    }

    // ---- Binder ----
    [[gnu::cold, gnu::noinline]] bool Fail(std::string message) override {
        // The first message wins. A failure travels outward through callers that report it again
        // in broader terms, such as BindMembers, and the innermost message is the most precise.
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    bool String(const Value& v, std::optional<std::string>& out) override {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        Obj* o = Resolve(v);
        if (!o) return false;
        if (o->kind != Obj::Kind::String) return Fail("object " + std::to_string(v.id) + " is not a string");
        // The budget is charged at each use of a string, not once per record, because each use
        // makes a copy: ten members that refer to one string of 1000 bytes take 10,000 from it.
        if (o->raw.size() > stringBudget_) return Fail("more text than the stream can hold");
        stringBudget_ -= o->raw.size();
        out.emplace(o->raw);
        return true;
    }

    bool ObjectInto(const Value& v, const ClassDesc& cls, void* target) override {
        if (v.IsNull()) return Fail("a null where a " + cls.name + " is required");
        Obj* o = ResolveClass(v, cls);
        if (!o) return false;
        // An object held by value has one owner, so a second reference to it cannot be honoured.
        // The state changes before the members are bound, which also makes a reference back to
        // this object from inside it fail here instead of recursing.
        if (o->state != Obj::State::Unbound) return Fail("object " + std::to_string(v.id) + " is used twice");
        o->state = Obj::State::Owned;
        return BindMembers(*o, target);
    }

    bool SharedObject(const Value& v, const ClassDesc& cls, std::shared_ptr<void>& out) override {
        out.reset();
        if (v.IsNull()) return true;
        Obj* o = ResolveClass(v, cls);
        if (!o) return false;
        // The state decides what a reference means. Shared returns the object already built, so
        // identity is kept. Binding means the reference comes from inside the object's own
        // members, a cycle. Owned means a by-value member has already claimed it.
        switch (o->state) {
            case Obj::State::Shared: out = sharedObjects_[o->shared]; return true;
            case Obj::State::Binding: return Fail("object " + std::to_string(v.id) + " refers back to itself");
            case Obj::State::Owned: return Fail("object " + std::to_string(v.id) + " is used twice");
            case Obj::State::Unbound: break;
        }
        // Must be set before the members are bound, or a cycle would recurse until the depth limit
        // instead of being named as one.
        o->state = Obj::State::Binding;
        std::shared_ptr<void> made = cls.make();
        if (!BindMembers(*o, made.get())) return false;
        // Reached only with all members bound, so a half-filled object is not handed to a second
        // member. With refs at 1 no later reference can arrive, and the index in shared stays
        // unset and unread.
        o->state = Obj::State::Shared;
        // Kept for the members that refer to it again; most objects have only the one.
        if (o->refs > 1) {
            o->shared = static_cast<uint32_t>(sharedObjects_.size());
            sharedObjects_.push_back(made);
        }
        out = std::move(made);
        return true;
    }

    bool Sequence(const Value& v, MemberKind kind, const ClassDesc& cls, std::vector<Value>& elements) override {
        elements.clear();
        if (v.IsNull()) return Fail("a null where a " + cls.name + " is required");
        // For an array, v itself refers to the items. For a list, items is moved to the list's
        // member that refers to its array. The pointer into values_ stays good because the second
        // pass adds no values.
        const Value* items = &v;
        size_t size = 0;
        bool sized = false;
        if (kind == MemberKind::List) {
            Obj* list = ResolveClass(v, cls);
            // Claims the list before looking inside it, so that two members cannot both be filled
            // from one list, which would silently split a shared object into two copies.
            if (!list || !Own(*list, v.id)) return false;
            const Layout& layout = layouts_[list->layout];
            items = nullptr;
            for (size_t i = 0; i < layout.members.size(); ++i) {
                // Members are told apart by their index in the list class, not by their place in
                // the record, so a stream may give the size before the items.
                const int index = layout.members[i];
                const Value& mv = values_[list->first + i];
                if (index == ListItems) items = &mv;
                if (index == ListSize) {
                    int32_t s = PrimitiveCodec<int32_t>::FromBits(mv.bits);
                    if (s < 0) return Fail("a list of negative size");
                    size = static_cast<size_t>(s);
                    sized = true;
                }
            }
            if (!items || !sized) return Fail("a list without its items or size");
            // A list may lack an array when its size is 0. The separate sized flag is needed
            // because a size of 0 is a proper value and must differ from a missing one.
            if (items->IsNull()) return size == 0 ? true : Fail("a list of " + std::to_string(size) + " without items");
        }
        const ClassDesc& element = kind == MemberKind::List ? cls.element() : cls;
        Obj* array = Resolve(*items);
        if (!array) return false;
        // Classes are compared by address. This works because a class has one static description,
        // to which both the name table and the member's codec lead.
        if (array->kind != Obj::Kind::ObjectArray || array->cls != &element)
            return Fail("object " + std::to_string(items->id) + " is not an array of " + element.name);
        if (!Own(*array, items->id)) return false;
        // A plain array has no size of its own, so its full length counts.
        if (!sized) size = array->count;
        if (size > array->count) return Fail("a list larger than its items");
        // A list's array may have spare room behind the used items: with 4 slots and a size of 3,
        // the first three values are taken and the fourth is dropped unread. The values are copied
        // out, still as references, and the codec resolves them one at a time.
        elements.assign(values_.begin() + array->first, values_.begin() + array->first + size);
        return true;
    }

    bool PrimitiveArray(const Value& v, PrimitiveType type, std::string_view& raw) override {
        if (v.IsNull()) return Fail("a null where an array is required");
        Obj* o = Resolve(v);
        if (!o) return false;
        if (o->kind != Obj::Kind::PrimitiveArray || o->primitive != type)
            return Fail("object " + std::to_string(v.id) + " is not an array of the member's type");
        if (!Own(*o, v.id)) return false;
        // Still a view of the stream; the codec decodes it into the member before the read ends.
        // Parsing has already checked that its length is a whole number of elements.
        raw = o->raw;
        return true;
    }

private:
    // The members of a list class, as MakeListClass lays them out.
    static constexpr int ListItems = 0, ListSize = 1;

    // How one class record orders its members. If the class has members a, b, c and the record
    // gives c, a, then members is {2, 0} and the first value of an object goes to c. Later objects
    // can reuse the layout through ClassWithId.
    struct Layout {
        const ClassDesc* cls = nullptr;
        const detail::Plan* plan = nullptr;
        std::vector<int> members;  // index into cls->members, in stream order
    };
public:
    // One entry per object record; kind tells which fields count. A Class uses cls, layout, first
    // and count, an ObjectArray cls, first and count, a PrimitiveArray primitive and raw, a String
    // raw. Ranges are kept as indexes because values_ may move while it grows.
    struct Obj {
        enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray };
        explicit Obj(Kind k) : kind(k) {}
        Kind kind;
        // Unbound moves to Owned for by-value objects, lists and arrays, or through Binding to
        // Shared for objects held by shared_ptr. Strings stay Unbound, as any number of members
        // may copy them.
        enum class State : uint8_t { Unbound, Binding, Owned, Shared } state = State::Unbound;
        PrimitiveType primitive = PrimitiveType::Null;
        const ClassDesc* cls = nullptr;  // the object's class, or an array's element class
        uint32_t layout = 0;
        uint32_t refs = 0;               // references to it in the stream
        size_t first = 0, count = 0;     // values of a class or an object array
        std::string_view raw;            // a string's bytes or a primitive array's
        uint32_t shared = 0;             // a shared object referred to again: its index in sharedObjects_
    };
    struct Scratch {
        std::vector<uint32_t> metadata, objects;
        std::vector<Obj> objs;
        std::vector<Value> values;
        // A large stream's tables are not kept.
        void Trim() {
            // Swapping with an empty vector gives the memory back, which clear() would not do.
            if (values.capacity() > (1 << 16)) std::vector<Value>().swap(values);
            if (objs.capacity() > (1 << 14)) std::vector<Obj>().swap(objs);
            if (objects.capacity() > (1 << 16)) std::vector<uint32_t>().swap(objects);
            if (metadata.capacity() > (1 << 16)) std::vector<uint32_t>().swap(metadata);
        }
    };

private:

    // ---- first pass: records ----
    [[gnu::cold, gnu::noinline]] bool Truncated() { return Fail("the data ends at byte " + std::to_string(in_.Offset()) + " before the message end"); }
    [[gnu::cold, gnu::noinline]] bool Bad(const std::string& what) { return Fail(what + " at byte " + std::to_string(in_.Offset())); }

    bool ReadText(std::string_view& out, size_t max) {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = 0;
            if (!in_.U8(b)) return Truncated();
            // The length comes in groups of 7 bits, low group first: AC 02 is 44 + (2 << 7) = 300.
            // The fifth byte may use just its low three bits, which keeps the length within 31
            // bits. The mask also covers the continuation bit, so the loop ends here at the
            // latest.
            if (shift == 28 && (b & 0xf8)) return Bad("a string length out of range");
            n |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before Take, whose result can therefore be ignored below.
        if (n > in_.Left()) return in_.Left() == 0 ? Truncated() : Bad("a string longer than the data left");
        if (n > max) return Bad("a string too long");
        in_.Take(n, out);
        return true;
    }

    bool ReadId(int32_t& id) {
        if (!in_.I32(id)) return Truncated();
        if (id <= 0) return Bad("an object id that is not positive");
        return true;
    }

    // A new object under id, to be filled in by the caller; nullptr (and an error) for an id used before.
    Obj* AddObject(int32_t id, Obj::Kind kind) {
        // The index is taken before the entry is added, so it is the new entry's place. The
        // pointer returned below is good until the next AddObject, which may move the table.
        if (!objects_.Insert(id, static_cast<uint32_t>(objs_.size()))) {
            Bad("object id " + std::to_string(id) + " used twice");
            return nullptr;
        }
        return &objs_.emplace_back(kind);
    }

    bool Parse() {
        uint8_t type = 0;
        if (!in_.U8(type)) return Truncated();
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) return Fail("not a serialized object graph");
        int32_t headerId = 0, major = 0, minor = 0;
        if (!in_.I32(rootId_) || !in_.I32(headerId) || !in_.I32(major) || !in_.I32(minor)) return Truncated();
        // The header id is read to step over it but not checked. The root id may name a record
        // that comes much later, so BindRoot looks it up after parsing.
        if (rootId_ <= 0 || major != MajorVersion || minor != MinorVersion) return Fail("an unknown stream header");

        // The closure lists the classes this root can reach, by name. It must be set before the
        // first class or array record, since both look their class up in it.
        const detail::Closure& closure = detail::PlanOf(root_).closure;
        if (!closure.error.empty()) return Fail(closure.error);
        classes_ = &closure.byName;

        while (true) {
            if (!in_.U8(type)) return Truncated();
            bool ok = true;
            switch (static_cast<RecordType>(type)) {
                // The message end is the way out with success. Strings and nulls have no case of
                // their own in this switch: they are accepted inside the members of a class or,
                // for nulls, the items of an array.
                case RecordType::MessageEnd: return CheckReferences();
                case RecordType::BinaryLibrary: ok = ReadLibrary(); break;
                case RecordType::ClassWithMembersAndTypes: ok = ReadClass(false); break;
                case RecordType::SystemClassWithMembersAndTypes: ok = ReadClass(true); break;
                case RecordType::ClassWithId: ok = ReadClassWithId(); break;
                case RecordType::BinaryArray: ok = ReadObjectArray(); break;
                case RecordType::ArraySinglePrimitive: ok = ReadPrimitiveArray(); break;
                default: return Fail("unexpected record type " + std::to_string(type) + " at byte " + std::to_string(in_.Offset() - 1));
            }
            if (!ok) return false;
        }
    }

    bool ReadLibrary() {
        int32_t id = 0;
        std::string_view name;
        if (!ReadId(id) || !ReadText(name, 1024)) return false;
        // The cap is tested before the scan for duplicates, so the scan covers fewer than
        // MaxLibraries entries.
        if (libraries_.size() >= MaxLibraries) return Bad("too many libraries");
        for (const auto& [known, text] : libraries_)
            if (known == id) return Bad("library id " + std::to_string(id) + " used twice");
        libraries_.emplace_back(id, name);
        return true;
    }

    bool LibraryName(int32_t id, std::string_view& name) {
        for (const auto& [known, text] : libraries_) {
            if (known != id) continue;
            name = text;
            return true;
        }
        return Bad("an undefined library " + std::to_string(id));
    }

    bool ReadClass(bool system) {
        int32_t id = 0, count = 0;
        std::string_view name;
        if (!ReadId(id) || !ReadText(name, 4096)) return false;
        if (!in_.I32(count)) return Truncated();
        // A member name takes at least its length byte, so a count above the bytes left cannot be
        // true. The test comes before the tables below are sized by count.
        if (count < 0 || count > detail::MaxMembers || static_cast<size_t>(count) > in_.Left())
            return Bad("a member count out of range");
        auto found = classes_->find(name);
        // The record type must fit the class: a list arrives as a system class without a library
        // id, any other class with one.
        if (found == classes_->end() || found->second->IsList() != system)
            return Bad("an unknown class \"" + detail::Printable(name) + "\"");
        const ClassDesc& cls = *found->second;
        const detail::Plan& plan = detail::PlanOf(cls);

        // The quick way for records like our own: one comparison covers all names and binary
        // types. If it fails, nothing has been consumed and the general parse below starts at the
        // same byte.
        if (static_cast<size_t>(count) == cls.members.size() && in_.Skip(plan.head.substr(plan.membersAt)))
            return ReadOwnClass(id, cls, plan, system);

        // Scratch kept from record to record.
        std::vector<std::string_view>& names = names_;
        std::vector<TypeSpec>& specs = specs_;
        std::vector<int32_t>& specLibraries = specLibraries_;
        names.assign(count, {});
        specs.assign(count, {});
        specLibraries.assign(count, 0);
        for (auto& n : names)
            if (!ReadText(n, 4096)) return false;
        for (auto& s : specs) {
            uint8_t b = 0;
            if (!in_.U8(b)) return Truncated();
            // The range is checked before the cast, since the switch below branches on this value.
            if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) return Bad("an unknown member type " + std::to_string(b));
            s.binary = static_cast<BinaryType>(b);
        }
        // The record holds three runs: all names, then all binary types, then the details for the
        // types that have any. A separate loop for each run follows that order.
        for (int i = 0; i < count; ++i) {
            TypeSpec& s = specs[i];
            switch (s.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: {
                    uint8_t p = 0;
                    if (!in_.U8(p)) return Truncated();
                    // Any byte is accepted here; one that differs from the member's own primitive
                    // type is refused when got is compared with expected.
                    s.primitive = static_cast<PrimitiveType>(p);
                    break;
                }
                case BinaryType::SystemClass: {
                    std::string_view t;
                    if (!ReadText(t, 4096)) return false;
                    s.typeName = t;
                    break;
                }
                case BinaryType::Class: {
                    std::string_view t;
                    if (!ReadText(t, 4096)) return false;
                    s.typeName = t;
                    if (!in_.I32(specLibraries[i])) return Truncated();
                    break;
                }
                default: break;
            }
        }
        if (!system && !ReadClassLibrary(cls)) return false;

        Layout layout;
        layout.cls = &cls;
        layout.plan = &plan;
        layout.members.reserve(count);
        std::vector<uint8_t>& seen = seen_;
        seen.assign(cls.members.size(), 0);
        for (int i = 0; i < count; ++i) {
            // Members come in the class's order unless another writer reordered them.
            int index = i < static_cast<int>(cls.members.size()) && cls.members[i].name == names[i] ? i : cls.Find(names[i]);
            // Members may be missing but not unknown or repeated. A missing one gets no entry in
            // the layout, so BindMembers does not touch it.
            if (index < 0) return Bad("an unknown member " + cls.name + "." + detail::Printable(names[i]));
            if (seen[index]) return Bad("the member " + cls.name + "." + detail::Printable(names[i]) + " given twice");
            seen[index] = 1;
            const TypeSpec& expected = plan.specs[index];
            TypeSpec& got = specs[i];
            // The library is compared by its text, because ids are chosen by the writer of the
            // stream and mean nothing outside it.
            if (got.binary == BinaryType::Class && !LibraryName(specLibraries[i], got.library)) return false;
            if (got.binary != expected.binary || got.primitive != expected.primitive || got.typeName != expected.typeName ||
                got.library != expected.library)
                return Bad("the member " + cls.name + "." + detail::Printable(names[i]) + " of the wrong type");
            layout.members.push_back(index);
        }
        return AddLayout(id, std::move(layout));
    }

    // A record whose member names and binary types are byte for byte those the class writes: its members
    // are the class's, in order; what is left to check is each member's type details and the library.
    bool ReadOwnClass(int32_t id, const ClassDesc& cls, const detail::Plan& plan, bool system) {
        // One pass in member order, reading what follows the binary types. typeNames holds the
        // length prefix together with the text, so a single Skip checks both.
        for (size_t i = 0; i < plan.specs.size(); ++i) {
            const TypeSpec& expected = plan.specs[i];
            bool same = true;
            switch (expected.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: {
                    uint8_t p = 0;
                    if (!in_.U8(p)) return Truncated();
                    same = p == static_cast<uint8_t>(expected.primitive);
                    break;
                }
                case BinaryType::SystemClass: same = in_.Skip(plan.typeNames[i]); break;
                case BinaryType::Class: {
                    int32_t libraryId = 0;
                    std::string_view library;
                    same = in_.Skip(plan.typeNames[i]);
                    if (!same) break;
                    if (!in_.I32(libraryId)) return Truncated();
                    if (!LibraryName(libraryId, library)) return false;
                    same = library == expected.library;
                    break;
                }
                default: break;
            }
            if (!same) return Bad("the member " + cls.name + "." + cls.members[i].name + " of the wrong type");
        }
        if (!system && !ReadClassLibrary(cls)) return false;
        Layout layout;
        layout.cls = &cls;
        layout.plan = &plan;
        // The names matched in order, so value i belongs to member i.
        layout.members = plan.inOrder;
        return AddLayout(id, std::move(layout));
    }

    // The library id that ends a class record: it must name the class's own library.
    bool ReadClassLibrary(const ClassDesc& cls) {
        int32_t libraryId = 0;
        std::string_view library;
        if (!in_.I32(libraryId)) return Truncated();
        if (!LibraryName(libraryId, library)) return false;
        if (library != cls.library) return Bad("the class " + cls.name + " from a foreign library");
        return true;
    }

    // A class record's layout, then the members of its object.
    bool AddLayout(int32_t id, Layout layout) {
        // The record's id serves twice: in metadata_ it names the layout for later ClassWithId
        // records, and in objects_ it names the object whose members follow at once.
        uint32_t layoutIndex = static_cast<uint32_t>(layouts_.size());
        layouts_.push_back(std::move(layout));
        if (!metadata_.Insert(id, layoutIndex)) return Bad("class id " + std::to_string(id) + " used twice");
        return ReadMembers(id, layoutIndex);
    }

    bool ReadClassWithId() {
        int32_t id = 0, metadataId = 0;
        if (!ReadId(id)) return false;
        if (!in_.I32(metadataId)) return Truncated();
        // The class record must come earlier in the stream than the objects that reuse it. An id
        // that is zero or negative needs no check of its own, as such ids are not inserted and so
        // not found.
        const uint32_t* layout = metadata_.Find(metadataId);
        if (!layout) return Bad("a reference to an undefined class record " + std::to_string(metadataId));
        return ReadMembers(id, *layout);
    }

    bool ReadMembers(int32_t id, uint32_t layoutIndex) {
        const Layout& layout = layouts_[layoutIndex];
        // obj must be filled in completely before the member loop: a string member adds an object
        // of its own there, which may move the table and leave obj dangling.
        Obj* obj = AddObject(id, Obj::Kind::Class);
        if (!obj) return false;
        obj->cls = layout.cls;
        obj->layout = layoutIndex;
        obj->first = values_.size();
        obj->count = layout.members.size();
        // The values are written in place; nothing below adds values of its own.
        const size_t first = values_.size();
        values_.resize(first + layout.members.size());
        // Taken after the resize, which may move the values. The new entries start out as nulls,
        // so the ObjectNull case below has nothing to store.
        Value* out = values_.data() + first;
        for (int index : layout.members) {
            const TypeSpec& spec = layout.plan->specs[index];
            Value& v = *out++;
            if (spec.binary == BinaryType::Primitive) {
                v.tag = Value::Tag::Primitive;
                // A primitive has no record type in front of it; its width comes from the layout.
                // The layout was checked against the class, so the codec can later take these bits
                // without looking at the tag.
                if (!in_.Raw(PrimitiveSize(spec.primitive), v.bits)) return Truncated();
                if ((spec.primitive == PrimitiveType::Boolean || spec.primitive == PrimitiveType::DateTime) &&
                    !CheckPrimitive(spec.primitive, v.bits))
                    return false;
                continue;
            }
            uint8_t type = 0;
            if (!in_.U8(type)) return Truncated();
            switch (static_cast<RecordType>(type)) {
                case RecordType::ObjectNull: break;
                case RecordType::MemberReference: {
                    int32_t ref = 0;
                    if (!ReadId(ref)) return false;
                    // The target may not have been read yet. CheckReferences confirms later that
                    // it exists, and the Binder methods check that it is of the right kind.
                    v = Value::Ref(ref);
                    break;
                }
                case RecordType::BinaryObjectString: {
                    // A string is the one object that may stand inside a member. Class objects and
                    // arrays are records of their own and are reached by reference.
                    if (spec.binary != BinaryType::String) return Bad("a string for the member " + layout.cls->members[index].name);
                    int32_t sid = 0;
                    std::string_view text;
                    if (!ReadId(sid) || !ReadText(text, detail::MaxStringBytes)) return false;
                    Obj* s = AddObject(sid, Obj::Kind::String);
                    if (!s) return false;
                    s->raw = text;
                    // The text is stored as an object and the member refers to it, so a first use
                    // and a later reference to the same string take the same path through
                    // String().
                    v = Value::Ref(sid);
                    break;
                }
                default:
                    return Bad("unexpected record type " + std::to_string(type) + " for the member " +
                               layout.cls->members[index].name);
            }
        }
        return true;
    }

    bool CheckPrimitive(PrimitiveType type, uint64_t bits) {
        if (type == PrimitiveType::Boolean && bits > 1) return Bad("a Boolean that is neither 0 nor 1");
        if (type == PrimitiveType::DateTime) {
            // The top two bits hold the kind, where 3 is not accepted; the rest are the ticks.
            // Arrays of dates and Booleans pass through this check too, element by element.
            if ((bits >> 62) == 3 || static_cast<int64_t>(bits & DateTimeTicksMask) > DateTime::MaxTicks)
                return Bad("a date out of range");
        }
        return true;
    }

    bool ReadObjectArray() {
        int32_t id = 0, rank = 0, length = 0, libraryId = 0;
        uint8_t arrayType = 0, elementType = 0;
        if (!ReadId(id)) return false;
        if (!in_.U8(arrayType) || !in_.I32(rank)) return Truncated();
        if (arrayType != static_cast<uint8_t>(BinaryArrayType::Single) || rank != 1) return Bad("an array that is not single-dimension");
        if (!in_.I32(length) || !in_.U8(elementType)) return Truncated();
        // The length is charged before any item is stored. The data left is no bound here, because
        // one null run of five bytes can stand for millions of items.
        if (length < 0 || static_cast<size_t>(length) > arrayBudget_) return Bad("an array length out of range");
        arrayBudget_ -= static_cast<size_t>(length);
        if (elementType != static_cast<uint8_t>(BinaryType::Class)) return Bad("an array of an unknown element type");
        std::string_view name, library;
        if (!ReadText(name, 4096)) return false;
        if (!in_.I32(libraryId)) return Truncated();
        if (!LibraryName(libraryId, library)) return false;
        auto found = classes_->find(name);
        if (found == classes_->end() || found->second->IsList() || found->second->library != library)
            return Bad("an array of an unknown class \"" + detail::Printable(name) + "\"");

        Obj* obj = AddObject(id, Obj::Kind::ObjectArray);
        if (!obj) return false;
        obj->cls = found->second;
        obj->first = values_.size();
        obj->count = static_cast<size_t>(length);
        size_t left = static_cast<size_t>(length);
        // left counts the items still owed. An array of 5 given as a reference, a run of 3 nulls
        // and a reference goes 5, 4, 1, 0. The loop adds no objects, and the array's values stay
        // together from first on.
        while (left > 0) {
            uint8_t type = 0;
            if (!in_.U8(type)) return Truncated();
            size_t nulls = 0;
            switch (static_cast<RecordType>(type)) {
                case RecordType::MemberReference: {
                    int32_t ref = 0;
                    if (!ReadId(ref)) return false;
                    values_.push_back(Value::Ref(ref));
                    --left;
                    continue;
                }
                case RecordType::ObjectNull: nulls = 1; break;
                case RecordType::ObjectNullMultiple256: {
                    uint8_t n = 0;
                    if (!in_.U8(n)) return Truncated();
                    nulls = n;
                    break;
                }
                case RecordType::ObjectNullMultiple: {
                    int32_t n = 0;
                    if (!in_.I32(n)) return Truncated();
                    if (n <= 0) return Bad("a null run that is not positive");
                    nulls = static_cast<size_t>(n);
                    break;
                }
                default: return Bad("unexpected record type " + std::to_string(type) + " in an array");
            }
            // Must come before the insert, or a run could store more items than the budget was
            // charged for and make the subtraction below wrap around.
            if (nulls > left) return Bad("a null run past the end of its array");
            values_.insert(values_.end(), nulls, Value::Null());
            left -= nulls;
        }
        return true;
    }

    bool ReadPrimitiveArray() {
        int32_t id = 0, length = 0;
        uint8_t type = 0;
        if (!ReadId(id)) return false;
        if (!in_.I32(length) || !in_.U8(type)) return Truncated();
        auto primitive = static_cast<PrimitiveType>(type);
        int width = PrimitiveSize(primitive);
        if (width == 0) return Bad("an array of an unknown primitive type " + std::to_string(type));
        if (length < 0) return Bad("an array length out of range");
        // Widened before multiplying: 3 items of type Int32 need 12 bytes. These items take up
        // stream bytes one for one, so the check against the data left bounds them and
        // arrayBudget_ is not charged.
        size_t bytes = static_cast<size_t>(length) * width;
        if (bytes > in_.Left()) return in_.Left() == 0 ? Truncated() : Bad("an array longer than the data left");
        std::string_view raw;
        in_.Take(bytes, raw);
        // The values are checked now, so the codecs can decode the raw bytes later without a way
        // to report a bad element.
        for (size_t i = 0; i < static_cast<size_t>(length); ++i)
            if (!CheckPrimitive(primitive, RawElement(raw, i, width))) return false;
        Obj* obj = AddObject(id, Obj::Kind::PrimitiveArray);
        if (!obj) return false;
        obj->primitive = primitive;
        obj->raw = raw;
        return true;
    }

    // Runs after the last record because references may point forward. The counts in refs tell
    // SharedObject whether to keep an object for later. The root's own use is not among them,
    // since the header names it and no value does.
    bool CheckReferences() {
        for (const Value& v : values_) {
            if (v.tag != Value::Tag::Reference) continue;
            const uint32_t* index = objects_.Find(v.id);
            if (!index) return Fail("a reference to an undefined object " + std::to_string(v.id));
            ++objs_[*index].refs;
        }
        return true;
    }

    // ---- second pass: objects ----
    Obj* Resolve(const Value& v) {
        // The pointer stays good throughout the second pass, as objects are added in the first
        // pass only.
        const uint32_t* index = objects_.Find(v.id);
        if (!index) {
            Fail("a reference to an undefined object " + std::to_string(v.id));
            return nullptr;
        }
        return &objs_[*index];
    }

    Obj* ResolveClass(const Value& v, const ClassDesc& cls) {
        Obj* o = Resolve(v);
        if (!o) return nullptr;
        // A derived class does not pass for its base: the description must be the very one the
        // member declares.
        if (o->kind != Obj::Kind::Class || o->cls != &cls) {
            Fail("object " + std::to_string(v.id) + " is not a " + cls.name);
            return nullptr;
        }
        return o;
    }

    // Lists and arrays belong to one member each.
    bool Own(Obj& o, int32_t id) {
        if (o.state != Obj::State::Unbound) return Fail("object " + std::to_string(id) + " is used twice");
        o.state = Obj::State::Owned;
        return true;
    }

    bool BindMembers(const Obj& o, void* target) {
        // The root counts as 1, so 32 nested objects pass and the 33rd fails. Lists and arrays add
        // no level of their own, though their elements do. A failure leaves the count raised,
        // which is harmless because it ends the read.
        if (++depth_ > detail::MaxDepth) return Fail("objects nested too deep");
        const Layout& layout = layouts_[o.layout];
        for (size_t i = 0; i < layout.members.size(); ++i) {
            const Member& m = o.cls->members[layout.members[i]];
            // Calls the codec made in ClassInfo::Add, wrapped in a cast to the base for inherited
            // members. Fail here has effect only if the codec left no message.
            if (!m.read || !m.read(target, values_[o.first + i], *this)) return Fail("the member " + m.name + " cannot be read");
        }
        --depth_;
        return true;
    }

    std::shared_ptr<void> BindRoot() {
        const uint32_t* index = objects_.Find(rootId_);
        if (!index) {
            Fail("the root object is missing");
            return nullptr;
        }
        Obj& root = objs_[*index];
        // Tested here although SharedObject checks the class as well, so that the message can name
        // the class that was found.
        if (root.kind != Obj::Kind::Class || root.cls != &root_) {
            std::string found = root.kind == Obj::Kind::Class ? root.cls->name : std::string("not a class object");
            Fail("the root is " + found + ", not " + root_.name);
            return nullptr;
        }
        std::shared_ptr<void> out;
        // Goes through SharedObject like any other object, so a member that refers back to the
        // root finds it in the Binding state and is refused.
        if (!SharedObject(Value::Ref(rootId_), root_, out)) return nullptr;
        return out;
    }

    const ClassDesc& root_;
    Bytes in_;
    std::string error_;
    int32_t rootId_ = 0;
    int depth_ = 0;
    size_t stringBudget_ = 0;
    size_t arrayBudget_ = 0;
    // A stream names each library once; a few suffice, and the cap keeps the linear lookup cheap.
    static constexpr size_t MaxLibraries = 64;
    const std::unordered_map<std::string_view, const ClassDesc*>* classes_ = nullptr;
    std::vector<std::pair<int32_t, std::string_view>> libraries_;
    // Objects refer to layouts by index, because adding a layout may move the others.
    std::vector<Layout> layouts_;
    IdTable metadata_;
    IdTable objects_;
    std::vector<std::string_view> names_;
    std::vector<TypeSpec> specs_;
    std::vector<int32_t> specLibraries_;
    std::vector<uint8_t> seen_;
    std::vector<Obj>& objs_;
    // Holds the objects with more than one reference, at the index stored in their Obj.
    std::vector<std::shared_ptr<void>> sharedObjects_;
    std::vector<Value>& values_;
};

}  // namespace

std::shared_ptr<void> ReadGraph(const ClassDesc& root, std::string_view bytes, std::string* error) noexcept {
    try {
        thread_local StreamReader::Scratch kept;
        thread_local bool busy = false;  // a class's constructor could read another stream
        StreamReader::Scratch own;
        // A read started from within another on the same thread gets its own tables; sharing kept
        // would clear the entries the outer read is still using.
        StreamReader::Scratch& scratch = busy ? own : kept;
        // Declared before the reader, so it is destroyed after it, when nothing refers to the
        // tables any more. It runs on a normal return and on an exception alike. was holds the
        // earlier value, so a nested read leaves busy true for the outer one.
        struct Release {
            bool& busy;
            bool was;
            StreamReader::Scratch& scratch;
            ~Release() {
                scratch.Trim();
                busy = was;
            }
        } release{busy, busy, scratch};
        // Comes after release has copied the old value; the other way round, busy would stay true
        // and later reads on this thread would no longer reuse kept.
        busy = true;
        StreamReader r(root, bytes, scratch);
        return r.Run(error);
    } catch (const std::bad_alloc&) {
        // An allocation that fails anywhere in the read ends up here, and the objects built so far
        // are freed as their shared pointers unwind.
        if (error) *error = "out of memory";
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

}  // namespace nrbf
