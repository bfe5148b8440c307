#pragma once
// The dotted full type name of a class, as the scene objects of singletons and some log lines show it.
// A class names itself with `static constexpr const char* kFullTypeName`; otherwise its C++ name is used,
// with "::" written as ".".
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

template <class T>
std::string FullTypeName() {
    if constexpr (requires { T::kFullTypeName; }) {
        return std::string(T::kFullTypeName);
    } else {
        int status = 0;
        char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && raw ? raw : typeid(T).name();
        std::free(raw);
        std::string out;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
                out += '.';
                ++i;
            } else {
                out += name[i];
            }
        }
        return out;
    }
}

// The type name without its namespace.
template <class T>
std::string ShortTypeName() {
    std::string full = FullTypeName<T>();
    auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}
