/*
 * Builds the numbered and voice sound names and answers whether a name belongs to the game's fixed
 * set. The set is made on the first call to all() and kept sorted, which isGameSound depends on
 * for its binary search.
 */
#include "audio/sound_names.hpp"

#include <algorithm>

std::string SoundNames::indexed(const Family& family, int index) {
    return family.prefix + std::to_string(index);
}

std::string SoundNames::voice(const std::string& story, int page) {
    return "Voice_" + story + "_" + std::to_string(page);
}

// A function-local static, so the list is built once and the returned reference stays valid
// between calls. The single names are listed by hand: a new constant must be added here too, or
// isGameSound will not know it.
const std::vector<std::string>& SoundNames::all() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {
            ButtonSound, CashRegisterSound, FoodScrollSound1, FoodScrollSound2, PlateSound,
            FlySound1, SwallowSound, CurtainInSound, FartSound1, CurtainOutSound, ShovelSound1,
            WheelBarowSound, LampOffSound, LampOnSound, SparkleSound, ShoeOffSound, NewShoeSound,
            NailInSound, NailOutSound, HoofSound1, HoofSound2, JumpSound, DashSound, CoinSound,
            WoodBreakSound, CrownSound, PowerUpSound, CheckPointSound, SecretLevelSound, WinSound,
            EnemyDeathSound, LoseLifeSound, HorseDeathSound, GoalsSound, YesStarSound, NoStarSound,
            BubbleSound, ShowerSound, PurrSound, ScrapeSound1, ScrapeSound2, BrushSound,
            StarFillSound, BaloonGoodSound, BaloonBadSound, FlappyJump, Bell, FrogDeadSound,
            MoleOutSound, MoleHitSound, MoleDizzySound, MoleInSound, MusicDay, AmbienceDay,
            MusicNight, AmbienceNight, FliesSound, WhinnySound,
        };
        // Indices start at 1 and include count, so FrogLand with count 2 adds "FrogLand1" and
        // "FrogLand2".
        for (const Family& f : {ChewSound, BiteSound, SwordSound, FruitSound, FrogJump, FrogLand,
                                Drum, ZoneMusic, ZoneAmbience})
            for (int i = 1; i <= f.count; ++i) v.push_back(indexed(f, i));
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());   // "Sound6" is also the keep-alive
        return v;
    }();
    return names;
}

// Matches whole names, case included. Voice names are not in the list.
bool SoundNames::isGameSound(const std::string& name) {
    const auto& v = all();
    return std::binary_search(v.begin(), v.end(), name);
}
