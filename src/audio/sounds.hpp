#pragma once
// The game's sound-effect player and the volume record: the three volumes the
// player sets, the fixed effects multiplier, and one operation per named effect.
// Every effect plays its sound once, from its start, on a new channel at the
// effect volume; an effect already playing keeps the volume it started with.
#include <memory>
#include <string>

namespace eng {
class Runtime;
class SoundChannel;
class SoundSystem;
}  // namespace eng

struct Sounds {
    static constexpr double defaultMusicVolume = 0.25;
    static constexpr double defaultEffectsVolume = 0.66;
    static constexpr double defaultAmbienceVolume = 1;
    static inline double musicVolume = defaultMusicVolume;
    static inline double effectsVolume = defaultEffectsVolume;
    static inline double ambienceVolume = defaultAmbienceVolume;
    static constexpr double effectsVolMultiplier = 2;

    static inline std::shared_ptr<eng::SoundChannel> currentSC;
    static inline std::string currentSound;
    static inline std::shared_ptr<eng::SoundChannel> buttonSC;
    static inline std::string buttonS;
    // The silent "Sound6" loop started by the hub; never stopped.
    static inline std::shared_ptr<eng::SoundChannel> keepAliveSC;

    // Where effects go: the runtime's sound system, set by the hub at start-up.
    // With none attached every effect does nothing.
    static inline eng::SoundSystem* output = nullptr;
    static void attach(eng::Runtime& rt);
    static void detach();
    // Volumes back to their defaults, channels dropped, output detached (the
    // program's end, and tests).
    static void reset();

    // effectsVolume x effectsVolMultiplier
    static double effectVolume() { return effectsVolume * effectsVolMultiplier; }

    // Effect operations.
    static void buttonSound();
    static void buyFood();
    static void openShop();
    static void scrollShop();
    static void plate();
    static void foodFly();
    static void swallow();      // three times the effect volume
    static void curtainIn();
    static void fart();
    static void curtainOut();
    static void shovel1();
    static void wheelBarrow();
    static void lampOffSound();
    static void lampOnSound();
    static void sparkle();
    static void shoeOff();
    static void shoeOn();
    static void nailIn();
    static void nailOut();
    static void hoof1();
    static void hoof2();
    static void whinny();
    static void jump();
    static void dash();
    static void coin();
    static void box();
    static void crown();
    static void powerup();
    static void checkPoint();
    static void secret();
    static void win();
    static void enemyDeath();
    static void loseLife();
    static void horseDeath();
    static void goal();
    static void yesstar();
    static void nostar();
    static void playCustomSound(const std::string& sound);
    static void playFrogGameSound(const std::string& sound);

    // Sounds that ignore the effects slider: the drums and the prize bell play
    // at volume 1 on their own channel. Returns the channel (nullptr if none).
    static std::shared_ptr<eng::SoundChannel> playAtFullVolume(const std::string& sound);
    // Any other sound at a given volume, for the screens' own loops and voices
    // (`loops`: total plays, 1 = once). Returns the channel (nullptr if none).
    static std::shared_ptr<eng::SoundChannel> play(const std::string& sound, double volume,
                                                   int loops = 1);
    // The hub's silent keep-alive: "Sound6" at volume 0, looping 2147483647 times.
    static void startKeepAlive();

private:
    // Plays `sound` once at effectVolume() x factor and keeps it in currentSC.
    static void effect(const char* sound, double factor = 1);
};
