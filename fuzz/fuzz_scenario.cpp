// The scenario parser: any text is understood (0) or refused naming a line (2);
// nothing of it runs.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/scenario.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    std::istringstream in{std::string(fuzz_support::text(data, size))};
    std::string error;
    int code = eng::checkScenario(in, error);
    if (code != 0 && code != 2) fuzz_support::fail("checkScenario returned " + std::to_string(code));
    if (code == 2 && error.empty()) fuzz_support::fail("a refused scenario without a message");
    return 0;
}
