// The JSON art loader: any text is loaded whole or refused with an AssetError,
// and what loads passes the checks across files without crashing.
#include <cstdint>
#include <string>

#include "engine/assets.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    eng::AssetLibrary library;
    try {
        library.loadArtText(std::string(fuzz_support::text(data, size)), "fuzz.json");
    } catch (const eng::AssetError&) {
        return 0;
    }
    (void)library.problems();
    return 0;
}
