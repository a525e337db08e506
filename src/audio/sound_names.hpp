#pragma once
// Every sound the game names, in one place. The effect operations of Sounds,
// the music handler and the screens take their names from here, and the asset
// check compares all() with the generated sound folder, so a sound named in
// code but missing from the art fails a test.
#include <string>
#include <vector>

struct SoundNames {
    // Effects played through the operations of Sounds.
    static constexpr const char* ButtonSound = "ButtonSound";
    static constexpr const char* CashRegisterSound = "CashRegisterSound";
    static constexpr const char* FoodScrollSound1 = "FoodScrollSound1";
    static constexpr const char* FoodScrollSound2 = "FoodScrollSound2";
    static constexpr const char* PlateSound = "PlateSound";
    static constexpr const char* FlySound1 = "FlySound1";
    static constexpr const char* SwallowSound = "SwallowSound";
    static constexpr const char* CurtainInSound = "CurtainInSound";
    static constexpr const char* FartSound1 = "FartSound1";
    static constexpr const char* CurtainOutSound = "CurtainOutSound";
    static constexpr const char* ShovelSound1 = "ShovelSound1";
    static constexpr const char* WheelBarowSound = "WheelBarowSound";
    static constexpr const char* LampOffSound = "LampOffSound";
    static constexpr const char* LampOnSound = "LampOnSound";
    static constexpr const char* SparkleSound = "SparkleSound";
    static constexpr const char* ShoeOffSound = "ShoeOffSound";
    static constexpr const char* NewShoeSound = "NewShoeSound";
    static constexpr const char* NailInSound = "NailInSound";
    static constexpr const char* NailOutSound = "NailOutSound";
    static constexpr const char* HoofSound1 = "HoofSound1";
    static constexpr const char* HoofSound2 = "HoofSound2";
    static constexpr const char* WhinnySound = "WhinnySound";    // the hub horse, tapped
    static constexpr const char* JumpSound = "JumpSound";
    static constexpr const char* DashSound = "DashSound";
    static constexpr const char* CoinSound = "CoinSound";
    static constexpr const char* WoodBreakSound = "WoodBreakSound";
    static constexpr const char* CrownSound = "CrownSound";
    static constexpr const char* PowerUpSound = "PowerUpSound";
    static constexpr const char* CheckPointSound = "CheckPointSound";
    static constexpr const char* SecretLevelSound = "SecretLevelSound";
    static constexpr const char* WinSound = "WinSound";
    static constexpr const char* EnemyDeathSound = "EnemyDeathSound";
    static constexpr const char* LoseLifeSound = "LoseLifeSound";
    static constexpr const char* HorseDeathSound = "HorseDeathSound";
    static constexpr const char* GoalsSound = "GoalsSound";
    static constexpr const char* YesStarSound = "YesStarSound";
    static constexpr const char* NoStarSound = "NoStarSound";

    // Sounds the care screens and the win screen play themselves.
    static constexpr const char* BubbleSound = "BubbleSound";    // sponge loop
    static constexpr const char* ShowerSound = "ShowerSound";    // shower loop
    static constexpr const char* PurrSound = "PurrSound";        // brushing loop
    static constexpr const char* ScrapeSound1 = "ScrapeSound1";  // horseshoe tools
    static constexpr const char* ScrapeSound2 = "ScrapeSound2";
    static constexpr const char* BrushSound = "BrushSound";
    static constexpr const char* StarFillSound = "StarFillSound";

    // Minigames (single sounds; the numbered families are below).
    static constexpr const char* BaloonGoodSound = "BaloonGoodSound";
    static constexpr const char* BaloonBadSound = "BaloonBadSound";
    static constexpr const char* FlappyJump = "FlappyJump";
    static constexpr const char* Bell = "Bell";
    static constexpr const char* FrogDeadSound = "FrogDeadSound";
    static constexpr const char* MoleOutSound = "MoleOutSound";
    static constexpr const char* MoleHitSound = "MoleHitSound";
    static constexpr const char* MoleDizzySound = "MoleDizzySound";
    static constexpr const char* MoleInSound = "MoleInSound";

    // Music handler.
    static constexpr const char* MusicDay = "MusicDay";
    static constexpr const char* AmbienceDay = "AmbienceDay";
    static constexpr const char* MusicNight = "MusicNight";
    static constexpr const char* AmbienceNight = "AmbienceNight";
    static constexpr const char* FliesSound = "FliesSound";
    static constexpr const char* KeepAliveSound = "Sound6";   // also drum 4 of song 1

    // Numbered families: the prefix followed by 1 to count.
    struct Family {
        const char* prefix;
        int count;
    };
    static constexpr Family ChewSound{"ChewSound", 4};
    static constexpr Family BiteSound{"BiteSound", 2};
    static constexpr Family SwordSound{"SwordSound", 5};
    static constexpr Family FruitSound{"FruitSound", 6};
    static constexpr Family FrogJump{"FrogJump", 5};
    static constexpr Family FrogLand{"FrogLand", 2};
    static constexpr Family Drum{"Sound", 6};
    static constexpr Family ZoneMusic{"ZoneMusic", 12};
    static constexpr Family ZoneAmbience{"ZoneAmbience", 12};

    // prefix + index, e.g. indexed(ZoneMusic, 3) == "ZoneMusic3".
    static std::string indexed(const Family& family, int index);
    // A story page's voice: "Voice_" + story + "_" + page.
    static std::string voice(const std::string& story, int page);

    // Every sound name above, the families expanded (voices not included:
    // they follow the story texts).
    static const std::vector<std::string>& all();
    static bool isGameSound(const std::string& name);
};
