// Loading save values into the game state, in memory: each input line is
// "key<TAB>stored text" (a row of the save store). The rows go through the
// store's value reader and the game's loader; afterwards every invariant of
// the game state holds and every saved key can be written again.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/data.hpp"
#include "core/fields.hpp"
#include "engine/store.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    std::string_view in = fuzz_support::text(data, size);
    std::map<std::string, nlohmann::json> values;
    std::set<std::string> unreadable;
    while (!in.empty()) {
        size_t end = in.find('\n');
        std::string_view line = in.substr(0, end);
        in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string key(line.substr(0, tab));
        std::string why;
        if (auto v = eng::Store::parseValue(line.substr(tab + 1), why))
            values[key] = std::move(*v);
        else
            unreadable.insert(key);
    }
    Data::resetToDefaults();
    Data::loadSave(values, unreadable);
    auto problems = Data::outOfRange();
    if (!problems.empty()) fuzz_support::fail("a loaded value is out of range: " + problems.front());
    for (const auto& key : Data::savedKeys()) {
        std::string error;
        auto v = fields::get(key, error);
        if (!v) fuzz_support::fail("saved key " + key + " cannot be read back: " + error);
    }
    return 0;
}
