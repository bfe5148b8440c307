// Fuzz target for the save-file reader: any input is refused with a reason or read; what is read writes
// back to a stream that reads to the same graph again.
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/engine/NrbfTestGraph.h"

namespace {

template <class T>
void Check(std::string_view input) {
    std::string error;
    std::shared_ptr<T> graph = nrbf::Deserialize<T>(input, &error);
    if (!graph) {
        if (error.empty()) __builtin_trap();  // every refusal carries its reason
        return;
    }
    std::optional<std::string> again = nrbf::Serialize(*graph, &error);
    if (!again) __builtin_trap();
    std::shared_ptr<T> back = nrbf::Deserialize<T>(*again, &error);
    if (!back || nrbf::Serialize(*back) != again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Check<nrbf_test::GameData>(input);
    Check<nrbf_test::Save>(input);
    return 0;
}
