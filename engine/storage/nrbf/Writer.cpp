// Writes a graph the way the format's original serializer orders it: the root first, every object reached
// from a member given an id at once and written later from a queue, strings inline where first met.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/storage/nrbf/Internal.h"
#include "engine/storage/nrbf/Nrbf.h"

namespace nrbf {
namespace {

using detail::TypeSpec;

// Ids already given, by key: open addressing over a power-of-two table (a save holds a few hundred keys).
template <class Key, class Hash>
class IdMap {
public:
    // The slot for key: its id, or 0 for a key not yet given one (the caller stores the new id there).
    int32_t& operator[](const Key& key) {
        // Growing before the probe keeps the table at most half full, so the search below always
        // meets a free slot, and it also gives the empty table its first slots. With 256 slots,
        // 128 keys fit and the next call doubles the table, even when its key is already known.
        // The returned reference therefore holds only until the next call.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        const uint64_t h = Hash{}(key);
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            // An id of 0 marks a free slot, so the key stored here claims it only once the caller
            // has written a nonzero id through the returned reference.
            if (s.id == 0) {
                s.key = key;
                s.hash = h;
                ++count_;
                return s.id;
            }
            if (s.hash == h && s.key == key) return s.id;
        }
    }

private:
    // The hash is kept beside the key so that Grow need not compute it again and most unequal keys
    // are told apart without comparing them.
    struct Slot {
        Key key{};
        uint64_t hash = 0;
        int32_t id = 0;
    };
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        // The size stays a power of two, because the index mask is the size minus one.
        slots_.assign(std::max<size_t>(256, old.size() * 2), Slot{});
        count_ = 0;
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.id == 0) continue;
            // Keys from the old table are already distinct, so looking for the first free slot is
            // enough and no keys are compared.
            size_t i = s.hash & mask;
            while (slots_[i].id != 0) i = (i + 1) & mask;
            slots_[i] = s;
            ++count_;
        }
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// Spreads every input bit over the whole word, so that the table's low bits are well mixed.
inline uint64_t Mix(uint64_t h) {
    // Each step can be undone, so two different words never mix to the same 64-bit result;
    // collisions come only from the masking to table size.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}
// Reads n bytes (1 to 8) little-endian.
inline uint64_t Load(const char* p, size_t n) {
    uint64_t w = 0;
    // The cast to uint8_t comes first because a char may be signed: a byte of 0x80 or more would
    // otherwise widen with ones in all the higher bits.
    for (size_t k = 0; k < n; ++k) w |= static_cast<uint64_t>(static_cast<uint8_t>(p[k])) << (8 * k);
    return w;
}
inline uint64_t Load8(const char* p) { return Load(p, 8); }
inline uint64_t Load4(const char* p) { return Load(p, 4); }
struct TextHash {
    // Whole words at a time, the last ones overlapping: the texts are short and many.
    uint64_t operator()(std::string_view s) const {
        const char* p = s.data();
        const size_t n = s.size();
        // The length seeds the hash, which separates texts whose sampled bytes agree, such as "a"
        // and "aa".
        uint64_t h = n * 0x9e3779b97f4a7c15ull;
        if (n >= 8) {
            size_t i = 0;
            // The strict comparison leaves 1 to 8 bytes for the final load, which ends exactly at
            // the text's end. For n = 20 the loads start at 0, 8 and 12, so bytes 12 to 15 are
            // read twice and nothing past the text is touched.
            for (; i + 8 < n; i += 8) h = Mix(h ^ Load8(p + i));
            return Mix(h ^ Load8(p + n - 8));
        }
        // Two loads cover 4 to 7 bytes: for n = 6 they start at 0 and 2.
        if (n >= 4) return Mix(h ^ Load4(p) ^ (Load4(p + n - 4) << 32));
        // First, middle and last byte cover every text of 1 to 3 bytes: n = 3 reads 0, 1, 2 and n
        // = 2 reads 0, 1, 1.
        if (n > 0) return Mix(h ^ static_cast<uint8_t>(p[0]) ^ (uint64_t{static_cast<uint8_t>(p[n / 2])} << 8) ^
                              (uint64_t{static_cast<uint8_t>(p[n - 1])} << 16));
        return Mix(h);
    }
};
using ObjectKey = std::pair<const ClassDesc*, const void*>;
// The class is part of the key because an object and its first member can share an address; each
// then keeps its own id.
struct ObjectHash {
    uint64_t operator()(const ObjectKey& k) const {
        return Mix(reinterpret_cast<uintptr_t>(k.second) ^ (reinterpret_cast<uintptr_t>(k.first) << 1));
    }
};

// Run works through the queue, and each member's write function calls back into the Encoder
// overrides, which put primitives and strings in place but only a reference for anything with a
// record of its own. Ids, tables and buffer are not reset, so one instance serves one Run.
class StreamWriter final : public Encoder {
public:
    std::optional<std::string> Run(const ClassDesc& root, const void* obj, std::string* error) {
        const detail::Plan& plan = detail::PlanOf(root);
        if (!plan.closure.error.empty()) return Failed(plan.closure.error, error);
        if (root.IsList()) return Failed("the root cannot be a list", error);
        // Sized by the last stream of this root, within reason.
        out_.resize(std::clamp<size_t>(plan.streamSize.load(std::memory_order_relaxed), 256, size_t{1} << 20));
        cur_ = out_.data();
        end_ = cur_ + out_.size();
        queue_.reserve(256);

        Byte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        Int32(RootId);
        Int32(HeaderId);
        Int32(MajorVersion);
        Int32(MinorVersion);
        // The root is the first to ask for an id and so gets 1.
        queue_.push_back({Pending::Kind::Object, &root, obj, nullptr, nullptr, PrimitiveType::Null, NewId()});
        // Writing an entry may append more, so the loop goes by index and reads the size again
        // each time. It ends when nothing new was reached or at the first fault.
        for (size_t next = 0; next < queue_.size() && error_.empty(); ++next) {
            // A copy, not a reference: writing it can push to queue_ and move the entries.
            Pending p = queue_[next];
            switch (p.kind) {
                case Pending::Kind::Object: WriteObject(p); break;
                case Pending::Kind::List: WriteList(p); break;
                case Pending::Kind::Array: WriteArray(p); break;
                case Pending::Kind::PrimitiveArray: WritePrimitiveArray(p); break;
            }
        }
        if (!error_.empty()) return Failed(error_, error);
        Byte(static_cast<uint8_t>(RecordType::MessageEnd));
        const size_t used = Used();
        out_.resize(used);
        // Relaxed order is enough, since the size is only a hint for the next buffer and is
        // clamped when read.
        plan.streamSize.store(used, std::memory_order_relaxed);
        return std::move(out_);
    }

    // ---- Encoder: member values ----
    void Primitive(PrimitiveType type, uint64_t bits) override { Raw(bits, PrimitiveSize(type)); }

    // A null pointer becomes a null record, while an empty text gets a string record of length 0.
    void String(const std::string* text) override {
        if (!text) return Null();
        // Equal texts share one record, as the original's interned strings do.
        int32_t& known = strings_[*text];
        if (known) return Reference(known);
        if (text->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return Fault("a string too long");
        // The id goes into the table before the record is written; NewId does not touch the table,
        // so the reference to the slot is still good here.
        int32_t id = known = NewId();
        Byte(static_cast<uint8_t>(RecordType::BinaryObjectString));
        Int32(id);
        Text(*text);
    }

    void Null() override { Byte(static_cast<uint8_t>(RecordType::ObjectNull)); }

    void Object(const ClassDesc& cls, const void* obj, bool shared) override {
        if (!obj) return Null();
        if (shared) {
            int32_t& known = shared_[ObjectKey(&cls, obj)];
            if (known) return Reference(known);
            // Storing the id before the object is written is what ends cycles: a member leading
            // back here finds the id and writes a reference instead of queueing the object again.
            int32_t id = known = NewId();
            queue_.push_back({Pending::Kind::Object, &cls, obj, nullptr, nullptr, PrimitiveType::Null, id});
            return Reference(id);
        }
        // Unshared objects are not looked up, so two calls with the same pointer produce two
        // records.
        int32_t id = NewId();
        queue_.push_back({Pending::Kind::Object, &cls, obj, nullptr, nullptr, PrimitiveType::Null, id});
        Reference(id);
    }

    // Only the reference is written now. The elements are read when the queue gets to this entry,
    // so the sequence must stay in place and unchanged until then.
    void Sequence(MemberKind kind, const ClassDesc& cls, const void* seq, const SequenceOps& ops) override {
        int32_t id = NewId();
        auto k = kind == MemberKind::List ? Pending::Kind::List : Pending::Kind::Array;
        queue_.push_back({k, &cls, seq, &ops, nullptr, PrimitiveType::Null, id});
        Reference(id);
    }

    void PrimitiveArray(PrimitiveType type, const void* seq, const PrimitiveSequenceOps& ops) override {
        int32_t id = NewId();
        queue_.push_back({Pending::Kind::PrimitiveArray, nullptr, seq, nullptr, &ops, type, id});
        Reference(id);
    }

private:
    // Which fields count depends on kind: Object uses cls and ptr, List and Array also ops, and
    // PrimitiveArray uses ptr, primitiveOps and primitive.
    struct Pending {
        enum class Kind { Object, List, Array, PrimitiveArray } kind;
        const ClassDesc* cls;
        const void* ptr;
        const SequenceOps* ops;
        const PrimitiveSequenceOps* primitiveOps;
        PrimitiveType primitive;
        int32_t id;
        size_t length = 0;  // arrays of a list: its capacity
    };

    std::optional<std::string> Failed(const std::string& why, std::string* error) {
        if (error) *error = why;
        return std::nullopt;
    }
    void Fault(const std::string& why) {
        // The first reason wins, as later faults may merely follow from it. Writing is not
        // interrupted here; Run sees the error before the next queue entry and drops the stream.
        if (error_.empty()) error_ = why;
    }

    int32_t NewId() {
        // At the limit the counter stays put instead of overflowing; ids then repeat, but the
        // fault keeps that stream from being returned.
        if (nextId_ == std::numeric_limits<int32_t>::max()) {
            Fault("too many objects");
            return nextId_;
        }
        return nextId_++;
    }

    // Room for n more bytes; the buffer doubles as needed and is cut to size at the end.
    char* Grow(size_t n) {
        if (static_cast<size_t>(end_ - cur_) < n) [[unlikely]]
            Expand(n);
        // The pointer is good only until the next Grow, which may move the buffer.
        char* p = cur_;
        cur_ += n;
        return p;
    }
    [[gnu::noinline]] void Expand(size_t n) {
        // The offset is taken before the resize, which may move the bytes and leave cur_ and end_
        // dangling. Taking the larger size covers a single big append: with 250 of 256 bytes used
        // and 1000 wanted, the buffer becomes 1250 rather than 512.
        const size_t used = Used();
        out_.resize(std::max(out_.size() * 2, used + n));
        cur_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    size_t Used() const { return out_.empty() ? 0 : static_cast<size_t>(cur_ - out_.data()); }
    void Append(std::string_view s) { std::memcpy(Grow(s.size()), s.data(), s.size()); }
    void Byte(uint8_t b) { *Grow(1) = static_cast<char>(b); }
    template <int Size>
    void Fixed(uint64_t bits) {
        char* p = Grow(Size);
        // Shifting gives little-endian bytes on any host: the 32-bit value 1 becomes 01 00 00 00.
        for (int i = 0; i < Size; ++i) p[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    }
    void Raw(uint64_t bits, int size) {
        switch (size) {
            case 1: return Fixed<1>(bits);
            case 4: return Fixed<4>(bits);
            case 8: return Fixed<8>(bits);
            default:
                for (int i = 0; i < size; ++i) Byte(static_cast<uint8_t>((bits >> (8 * i)) & 0xff));
        }
    }
    void Int32(int32_t v) { Fixed<4>(static_cast<uint32_t>(v)); }
    // A length in 7-bit groups, low group first, then the bytes.
    void Text(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        // The high bit says that another group follows. A length of 300 gives AC 02: its low seven
        // bits are 2C, plus 80, and 300 >> 7 is 2.
        while (n >= 0x80) {
            Byte(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<uint8_t>(n));
        Append(s);
    }
    void Reference(int32_t id) {
        Byte(static_cast<uint8_t>(RecordType::MemberReference));
        Int32(id);
    }

    int32_t Library(std::string_view name) {
        // A name seen for the first time is written as a record on the spot, so call this between
        // records unless the name is already known.
        for (const auto& [known, id] : libraries_)
            if (known == name) return id;
        int32_t id = NewId();
        libraries_.emplace_back(name, id);
        Byte(static_cast<uint8_t>(RecordType::BinaryLibrary));
        Int32(id);
        Text(name);
        return id;
    }

    // The class record the first time a class occurs, a reference to it after.
    void ClassHeader(const ClassDesc& cls, int32_t id) {
        for (const auto& [known, metadataId] : metadata_) {
            if (known != &cls) continue;
            Byte(static_cast<uint8_t>(RecordType::ClassWithId));
            Int32(id);
            Int32(metadataId);
            return;
        }
        // Libraries first: the class record names them by id.
        const detail::Plan& plan = detail::PlanOf(cls);
        int32_t libraryId = cls.IsList() ? 0 : Library(cls.library);
        // Writing the member classes' libraries now means that the Library call further down only
        // looks up an id and cannot put a record in the middle of this one.
        for (const TypeSpec& s : plan.specs)
            if (s.binary == BinaryType::Class) Library(s.library);
        Byte(static_cast<uint8_t>(cls.IsList() ? RecordType::SystemClassWithMembersAndTypes
                                               : RecordType::ClassWithMembersAndTypes));
        Int32(id);
        Append(plan.head);
        // Extra type information follows in member order; kinds that need none fall to the default
        // and write nothing.
        for (size_t i = 0; i < plan.specs.size(); ++i) {
            const TypeSpec& s = plan.specs[i];
            switch (s.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(s.primitive)); break;
                case BinaryType::SystemClass: Append(plan.typeNames[i]); break;
                case BinaryType::Class:
                    Append(plan.typeNames[i]);
                    Int32(Library(s.library));
                    break;
                default: break;
            }
        }
        if (!cls.IsList()) Int32(libraryId);
        // The id of the first object of a class doubles as the id later objects name for its
        // layout.
        metadata_.emplace_back(&cls, id);
    }

    void WriteObject(const Pending& p) {
        ClassHeader(*p.cls, p.id);
        // Values carry no names, so they must come in the order the class record listed the
        // members.
        for (const Member& m : p.cls->members) m.write(p.ptr, *this);
    }

    // A list as the original keeps it: an items array grown 0, 4, 8, 16..., its size and its change count.
    static size_t Capacity(size_t size) {
        if (size == 0) return 0;
        // Sizes 1 to 4 give 4, 5 gives 8 and 9 gives 16.
        size_t c = 4;
        while (c < size) c *= 2;
        return c;
    }

    void WriteList(const Pending& p) {
        size_t size = p.ops->size(p.ptr);
        // Half the int32 range, because the capacity can be nearly twice the size: the largest
        // size let through, 1073741823, rounds up to 1073741824, which still fits.
        if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / 2) return Fault("a list too long");
        ClassHeader(*p.cls, p.id);
        int32_t itemsId = NewId();
        // The items array reads the same sequence through the same ops; only the class, now the
        // element's, and the length differ.
        Pending items{Pending::Kind::Array, &p.cls->element(), p.ptr, p.ops, nullptr, PrimitiveType::Null, itemsId};
        items.length = Capacity(size);
        queue_.push_back(items);
        Reference(itemsId);
        Int32(static_cast<int32_t>(size));
        Int32(static_cast<int32_t>(size));  // one change per item added
    }

    void Nulls(size_t run) {
        if (run == 0) return;
        if (run == 1) return Null();
        // The shortest form is chosen: 3 nulls take two bytes, while 300 need the four-byte count
        // and take five.
        if (run < 256) {
            Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
            Byte(static_cast<uint8_t>(run));
            return;
        }
        Byte(static_cast<uint8_t>(RecordType::ObjectNullMultiple));
        Int32(static_cast<int32_t>(run));
    }

    void WriteArray(const Pending& p) {
        size_t size = p.ops->size(p.ptr);
        // An empty list has capacity 0 and falls back to its size, which is 0 as well.
        size_t length = p.length ? p.length : size;
        if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return Fault("an array too long");
        // This may write a library record, so it must come before the array record begins.
        int32_t libraryId = Library(p.cls->library);
        Byte(static_cast<uint8_t>(RecordType::BinaryArray));
        Int32(p.id);
        Byte(static_cast<uint8_t>(BinaryArrayType::Single));
        Int32(1);
        Int32(static_cast<int32_t>(length));
        Byte(static_cast<uint8_t>(BinaryType::Class));
        Text(p.cls->name);
        Int32(libraryId);
        size_t run = 0;
        for (size_t i = 0; i < length; ++i) {
            // Places past the size are a list's spare capacity and count as null. Five items in a
            // capacity of 8 give five references and one run of 3.
            const void* e = i < size ? p.ops->at(p.ptr, i) : nullptr;
            if (!e) {
                ++run;
                continue;
            }
            Nulls(run);
            run = 0;
            Object(*p.cls, e, p.ops->shared);
        }
        // Nulls at the end have no element after them to trigger the write.
        Nulls(run);
    }

    void WritePrimitiveArray(const Pending& p) {
        size_t size = p.primitiveOps->size(p.ptr);
        if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return Fault("an array too long");
        Byte(static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
        Int32(p.id);
        Int32(static_cast<int32_t>(size));
        Byte(static_cast<uint8_t>(p.primitive));
        int width = PrimitiveSize(p.primitive);
        for (size_t i = 0; i < size; ++i) Raw(p.primitiveOps->at(p.ptr, i), width);
    }

    std::string out_;
    char* cur_ = nullptr;  // the next byte of out_ to write
    char* end_ = nullptr;
    std::string error_;
    int32_t nextId_ = 1;
    std::vector<Pending> queue_;
    // Keys point into the graph and the class descriptions, both alive for the whole write.
    IdMap<std::string_view, TextHash> strings_;
    IdMap<ObjectKey, ObjectHash> shared_;
    std::vector<std::pair<std::string_view, int32_t>> libraries_;
    std::vector<std::pair<const ClassDesc*, int32_t>> metadata_;
};

}  // namespace

std::optional<std::string> WriteGraph(const ClassDesc& root, const void* obj, std::string* error) noexcept {
    // Nothing may leave a noexcept function, so exceptions from the graph's callbacks or the
    // buffer become an error text and an empty result.
    try {
        StreamWriter w;
        return w.Run(root, obj, error);
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory";
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

}  // namespace nrbf
