// The cross-promotion feed parser: any document gives at most the asked number
// of entries and never crashes.
#include <cstdint>

#include "fuzz_support.hpp"
#include "services/feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    auto doc = feed::parse(fuzz_support::text(data, size));
    if (doc.entries.size() > 11) fuzz_support::fail("more entries than asked for");
    return 0;
}
