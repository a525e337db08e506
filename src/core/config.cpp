/*
 * Reads up to two JSON objects into one list, the shipped file first and the override after it,
 * and answers lookups by walking that list from the back, so the override wins key by key. Until
 * loadFiles has run the list is empty: value gives nullopt and link gives the fallback. Loading
 * again replaces the list, while the links in Data change only where a usable one is found.
 */
#include "core/config.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include "core/data.hpp"
#include "engine/assets.hpp"
#include "engine/links.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace config {
namespace {

// The files read, the override last.
std::vector<nlohmann::json> docs;

// The file's object, or nullopt (logged) when it cannot be used.
std::optional<nlohmann::json> read(const std::filesystem::path& file, bool required) {
    // With an error code passed in, a path that cannot be examined counts as not found instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (required)
            eng::log::warn("config: " + file.string() + " not found; the built-in links stand");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false,
                                               /*ignore_comments=*/true);
    // With exceptions off, a syntax error comes back as a discarded value, which has to be caught
    // before the document is used.
    if (doc.is_discarded()) {
        eng::log::warn("config: " + file.string() + " is not valid JSON; it is ignored");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        eng::log::warn("config: " + file.string() + " does not hold a JSON object; it is ignored");
        return std::nullopt;
    }
    return doc;
}

// The type is tested first because get<std::string>() throws on a value that is not a string.
bool isLink(const nlohmann::json& v) { return v.is_string() && eng::Links::allowed(v.get<std::string>()); }

// The link under `key` of the topmost file that gives a usable one; a value
// that is not such a link is logged and the file below is asked.
std::optional<std::string> findLink(const std::string& key) {
    // If the override holds 5 under "rateURL" and the shipped file a valid link, the 5 is logged
    // and the shipped link is returned.
    for (auto doc = docs.rbegin(); doc != docs.rend(); ++doc) {
        auto it = doc->find(key);
        if (it == doc->end()) continue;
        if (isLink(*it)) return it->get<std::string>();
        eng::log::warn("config: \"" + key + "\" must be an http or https link, got " + it->dump() + "; ignored");
    }
    return std::nullopt;
}

void applyLink(const char* key, std::string& field) {
    if (auto v = findLink(key)) field = *v;
}

}  // namespace

std::filesystem::path shippedFile() { return eng::defaultAssetDir() / "config.json"; }

void loadFiles(const std::filesystem::path& shipped, const std::filesystem::path& override) {
    docs.clear();
    for (const auto& [file, required] : {std::pair{shipped, true}, std::pair{override, false}}) {
        // An empty path stands for no file and is passed over without a warning.
        if (file.empty()) continue;
        if (auto doc = read(file, required)) docs.push_back(std::move(*doc));
    }
    applyLink("rateURL", Data::rateURL);
    applyLink("tutorialURL", Data::tutorialURL);
}

void load(const eng::Runtime& rt) {
    // Without a data folder the override path stays empty; joining the name anyway would give a
    // bare "config.json", looked up in the working directory.
    loadFiles(shippedFile(), rt.dataDir().empty() ? std::filesystem::path() : rt.dataDir() / "config.json");
}

std::optional<nlohmann::json> value(const std::string& key) {
    // Unlike findLink, this does not judge the value: a null in the override still hides the
    // shipped entry.
    for (auto doc = docs.rbegin(); doc != docs.rend(); ++doc) {
        auto it = doc->find(key);
        if (it != doc->end()) return *it;
    }
    return std::nullopt;
}

std::string link(const std::string& key, const std::string& fallback) {
    auto v = findLink(key);
    return v ? *v : fallback;
}

}  // namespace config
