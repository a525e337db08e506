#pragma once
// The game's sound-effect player and the volume record: the three volumes the
// player sets, the fixed effects multiplier, and one operation per named effect.
#include <memory>
#include <string>

namespace eng {
class Runtime;
class SoundChannel;
}  // namespace eng

struct Sounds {
    static inline double musicVolume = 0.25;
    static inline double effectsVolume = 0.66;
    static inline double ambienceVolume = 1;
    static constexpr double effectsVolMultiplier = 2;

    static inline std::shared_ptr<eng::SoundChannel> currentSC;
    static inline std::string currentSound;
    static inline std::shared_ptr<eng::SoundChannel> buttonSC;
    static inline std::string buttonS;

    // effectsVolume x effectsVolMultiplier
    static double effectVolume() { return effectsVolume * effectsVolMultiplier; }
    // (the effect operations are declared here too)
};
