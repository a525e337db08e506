// The level loader: any bytes are read as a level map or refused, and a
// refused map always says why; a map that is read also goes through the
// level rules, which may refuse it too but never break.
#include <cstdint>
#include <string>
#include <vector>

#include "adventure/level_map.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    const std::string text(fuzz_support::text(data, size));
    std::vector<std::string> problems;
    auto map = level::parseLevelMap(text, "level_099.tmj", problems);
    if (!map) {
        if (problems.empty()) fuzz_support::fail("a map was refused without a problem named");
        return 0;
    }
    if (!problems.empty()) fuzz_support::fail("a map was read although problems were named");
    level::checkLevelRules(*map, "level_099.tmj", problems);
    for (const std::string& p : problems)
        if (p.empty()) fuzz_support::fail("an empty problem line");
    return 0;
}
