#pragma once
// What the fuzz targets share: quiet logging (a target's own checks abort).
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log.hpp"

namespace fuzz_support {

// Lines below errors are dropped; errors still print, for the record.
inline void quiet() {
    static bool done = [] {
        eng::log::setMinLevel(eng::log::Level::Error);
        return true;
    }();
    (void)done;
}

// A broken rule of the code under test: print it and abort, which libFuzzer
// reports as a crash with the input that caused it.
[[noreturn]] inline void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
