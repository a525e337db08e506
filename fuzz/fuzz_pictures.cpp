// The feed picture checks: the header check and the decoder agree on what is
// a picture, refuse what is too large before decoding, and never crash.
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "services/feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    std::string_view bytes = fuzz_support::text(data, size);
    auto header = feed::pictureSize(bytes);
    std::string error;
    auto image = feed::decodePicture(bytes, "fuzz", error);
    if (image && !header) fuzz_support::fail("decoded a picture whose header was refused");
    if (!image && error.empty()) fuzz_support::fail("a refused picture without a message");
    return 0;
}
