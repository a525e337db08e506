// The configuration file: any install override is read or refused with a log
// line, and the links it leaves in the game state are http or https.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/config.hpp"
#include "core/data.hpp"
#include "fuzz_support.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quiet();
    // The override is a file: keep it on a memory file system when there is one.
    static const fs::path file = [] {
        fs::path dir = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return dir / ("bm_fuzz_config_" + std::to_string(getpid()) + ".json");
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Data::resetToDefaults();
    config::loadFiles(config::shippedFile(), file);
    // Schemes are case-insensitive ("HTTPS://" is a link too).
    auto isWebLink = [](std::string link) {
        for (char& c : link) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
    };
    for (const std::string* link : {&Data::rateURL, &Data::tutorialURL})
        if (!isWebLink(*link)) fuzz_support::fail("a link that is not http or https: " + *link);
    (void)config::value("rateURL");
    (void)config::link("tutorialURL", "https://fallback.example/");
    return 0;
}
