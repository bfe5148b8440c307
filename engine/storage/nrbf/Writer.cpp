// Writes a graph the way the format's original serializer orders it: the root first, every object reached
// from a member given an id at once and written later from a queue, strings inline where first met.
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <unordered_map>

#include "engine/storage/nrbf/Internal.h"
#include "engine/storage/nrbf/Nrbf.h"

namespace nrbf {
namespace {

using detail::TypeSpec;

class StreamWriter final : public Encoder {
public:
    std::optional<std::string> Run(const ClassDesc& root, const void* obj, std::string* error) {
        detail::Closure closure = detail::Reach(root);
        if (!closure.error.empty()) return Failed(closure.error, error);
        if (root.IsList()) return Failed("the root cannot be a list", error);

        Byte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        Int32(RootId);
        Int32(HeaderId);
        Int32(MajorVersion);
        Int32(MinorVersion);
        queue_.push_back({Pending::Kind::Object, &root, obj, nullptr, nullptr, PrimitiveType::Null, NewId()});
        while (!queue_.empty() && error_.empty()) {
            Pending p = queue_.front();
            queue_.pop_front();
            switch (p.kind) {
                case Pending::Kind::Object: WriteObject(p); break;
                case Pending::Kind::List: WriteList(p); break;
                case Pending::Kind::Array: WriteArray(p); break;
                case Pending::Kind::PrimitiveArray: WritePrimitiveArray(p); break;
            }
        }
        if (!error_.empty()) return Failed(error_, error);
        Byte(static_cast<uint8_t>(RecordType::MessageEnd));
        return std::move(out_);
    }

    // ---- Encoder: member values ----
    void Primitive(PrimitiveType type, uint64_t bits) override { Raw(bits, PrimitiveSize(type)); }

    void String(const std::string* text) override {
        if (!text) return Null();
        // Equal texts share one record, as the original's interned strings do.
        if (auto it = strings_.find(*text); it != strings_.end()) return Reference(it->second);
        if (text->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return Fault("a string too long");
        int32_t id = NewId();
        strings_.emplace(*text, id);
        Byte(static_cast<uint8_t>(RecordType::BinaryObjectString));
        Int32(id);
        Text(*text);
    }

    void Null() override { Byte(static_cast<uint8_t>(RecordType::ObjectNull)); }

    void Object(const ClassDesc& cls, const void* obj, bool shared) override {
        if (!obj) return Null();
        if (shared) {
            auto key = std::make_pair(&cls, obj);
            if (auto it = shared_.find(key); it != shared_.end()) return Reference(it->second);
            int32_t id = NewId();
            shared_.emplace(key, id);
            queue_.push_back({Pending::Kind::Object, &cls, obj, nullptr, nullptr, PrimitiveType::Null, id});
            return Reference(id);
        }
        int32_t id = NewId();
        queue_.push_back({Pending::Kind::Object, &cls, obj, nullptr, nullptr, PrimitiveType::Null, id});
        Reference(id);
    }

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
        if (error_.empty()) error_ = why;
    }

    int32_t NewId() {
        if (nextId_ == std::numeric_limits<int32_t>::max()) {
            Fault("too many objects");
            return nextId_;
        }
        return nextId_++;
    }

    void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void Raw(uint64_t bits, int size) {
        for (int i = 0; i < size; ++i) out_.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
    void Int32(int32_t v) { Raw(static_cast<uint32_t>(v), 4); }
    // A length in 7-bit groups, low group first, then the bytes.
    void Text(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            Byte(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<uint8_t>(n));
        out_.append(s);
    }
    void Reference(int32_t id) {
        Byte(static_cast<uint8_t>(RecordType::MemberReference));
        Int32(id);
    }

    int32_t Library(const std::string& name) {
        if (auto it = libraries_.find(name); it != libraries_.end()) return it->second;
        int32_t id = NewId();
        libraries_.emplace(name, id);
        Byte(static_cast<uint8_t>(RecordType::BinaryLibrary));
        Int32(id);
        Text(name);
        return id;
    }

    // The class record the first time a class occurs, a reference to it after.
    void ClassHeader(const ClassDesc& cls, int32_t id) {
        if (auto it = metadata_.find(&cls); it != metadata_.end()) {
            Byte(static_cast<uint8_t>(RecordType::ClassWithId));
            Int32(id);
            Int32(it->second);
            return;
        }
        // Libraries first: the class record names them by id.
        int32_t libraryId = cls.IsList() ? 0 : Library(cls.library);
        std::vector<TypeSpec> specs;
        std::vector<int32_t> specLibraries;
        for (const Member& m : cls.members) {
            specs.push_back(detail::SpecOf(m));
            specLibraries.push_back(specs.back().binary == BinaryType::Class ? Library(std::string(specs.back().library)) : 0);
        }
        Byte(static_cast<uint8_t>(cls.IsList() ? RecordType::SystemClassWithMembersAndTypes
                                               : RecordType::ClassWithMembersAndTypes));
        Int32(id);
        Text(cls.name);
        Int32(static_cast<int32_t>(cls.members.size()));
        for (const Member& m : cls.members) Text(m.name);
        for (const TypeSpec& s : specs) Byte(static_cast<uint8_t>(s.binary));
        for (size_t i = 0; i < specs.size(); ++i) {
            const TypeSpec& s = specs[i];
            switch (s.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(s.primitive)); break;
                case BinaryType::SystemClass: Text(s.typeName); break;
                case BinaryType::Class:
                    Text(s.typeName);
                    Int32(specLibraries[i]);
                    break;
                default: break;
            }
        }
        if (!cls.IsList()) Int32(libraryId);
        metadata_.emplace(&cls, id);
    }

    void WriteObject(const Pending& p) {
        ClassHeader(*p.cls, p.id);
        for (const Member& m : p.cls->members) m.write(p.ptr, *this);
    }

    // A list as the original keeps it: an items array grown 0, 4, 8, 16..., its size and its change count.
    static size_t Capacity(size_t size) {
        if (size == 0) return 0;
        size_t c = 4;
        while (c < size) c *= 2;
        return c;
    }

    void WriteList(const Pending& p) {
        size_t size = p.ops->size(p.ptr);
        if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / 2) return Fault("a list too long");
        ClassHeader(*p.cls, p.id);
        int32_t itemsId = NewId();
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
        size_t length = p.length ? p.length : size;
        if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return Fault("an array too long");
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
            const void* e = i < size ? p.ops->at(p.ptr, i) : nullptr;
            if (!e) {
                ++run;
                continue;
            }
            Nulls(run);
            run = 0;
            Object(*p.cls, e, p.ops->shared);
        }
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
    std::string error_;
    int32_t nextId_ = 1;
    std::deque<Pending> queue_;
    std::unordered_map<std::string, int32_t> strings_;
    std::unordered_map<std::string, int32_t> libraries_;
    std::unordered_map<const ClassDesc*, int32_t> metadata_;
    std::map<std::pair<const ClassDesc*, const void*>, int32_t> shared_;
};

}  // namespace

std::optional<std::string> WriteGraph(const ClassDesc& root, const void* obj, std::string* error) noexcept {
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
