/*
 * Plays the game's effects through one attached output and remembers the last one that started.
 * The named operations pass through effect() to play(), which asks out() for the output and
 * returns null when there is none. Volumes, channels and the output are static, so the whole
 * program shares them, and attach must come before any sound can be heard.
 */
#include "audio/sounds.hpp"

#include "audio/sound_names.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"

namespace {

// The largest 32-bit int, passed as the number of plays, as no separate endless mode is used here.
constexpr int kForever = 2147483647;
bool loggedNoOutput = false;

// Logs a missing output only once, since every effect comes through here; attach makes the message
// possible again.
eng::SoundSystem* out() {
    if (!Sounds::output && !loggedNoOutput) {
        loggedNoOutput = true;
        eng::log::debug("Sounds: no sound output attached; effects are not played");
    }
    return Sounds::output;
}

}  // namespace

void Sounds::attach(eng::Runtime& rt) {
    output = &rt.sound();
    loggedNoOutput = false;
}

// Releases this record's hold on the channels without telling them to stop. Volumes and the
// remembered names stay; reset clears those as well.
void Sounds::detach() {
    output = nullptr;
    currentSC.reset();
    buttonSC.reset();
    keepAliveSC.reset();
}

void Sounds::reset() {
    detach();
    musicVolume = defaultMusicVolume;
    effectsVolume = defaultEffectsVolume;
    ambienceVolume = defaultAmbienceVolume;
    currentSound.clear();
    buttonS.clear();
}

std::shared_ptr<eng::SoundChannel> Sounds::play(const std::string& sound, double volume, int loops) {
    auto* o = out();
    if (!o) return nullptr;
    return o->play(sound, volume, loops);
}

// A channel that could not start (every channel busy, unknown sound) changes
// nothing: the record keeps the previous effect.
void Sounds::effect(const char* sound, double factor) {
    // At the default volume this asks for 0.66 x 2 = 1.32, and swallow, with factor 3, for 3.96.
    // Values above 1 are passed on without clamping.
    auto ch = play(sound, effectVolume() * factor);
    if (!ch) return;
    currentSC = std::move(ch);
    currentSound = sound;
}

// Clicks have their own channel and name, so pressing a button does not replace the effect held in
// currentSC.
void Sounds::buttonSound() {
    auto ch = play(SoundNames::ButtonSound, effectVolume());
    if (!ch) return;
    buttonSC = std::move(ch);
    buttonS = SoundNames::ButtonSound;
}

void Sounds::buyFood() { effect(SoundNames::CashRegisterSound); }
void Sounds::openShop() { effect(SoundNames::FoodScrollSound1); }
void Sounds::scrollShop() { effect(SoundNames::FoodScrollSound2); }
void Sounds::plate() { effect(SoundNames::PlateSound); }
void Sounds::foodFly() { effect(SoundNames::FlySound1); }
void Sounds::swallow() { effect(SoundNames::SwallowSound, 3); }
void Sounds::curtainIn() { effect(SoundNames::CurtainInSound); }
void Sounds::fart() { effect(SoundNames::FartSound1); }
void Sounds::curtainOut() { effect(SoundNames::CurtainOutSound); }
void Sounds::shovel1() { effect(SoundNames::ShovelSound1); }
void Sounds::wheelBarrow() { effect(SoundNames::WheelBarowSound); }
void Sounds::lampOffSound() { effect(SoundNames::LampOffSound); }
void Sounds::lampOnSound() { effect(SoundNames::LampOnSound); }
void Sounds::sparkle() { effect(SoundNames::SparkleSound); }
void Sounds::shoeOff() { effect(SoundNames::ShoeOffSound); }
void Sounds::shoeOn() { effect(SoundNames::NewShoeSound); }
void Sounds::nailIn() { effect(SoundNames::NailInSound); }
void Sounds::nailOut() { effect(SoundNames::NailOutSound); }
void Sounds::hoof1() { effect(SoundNames::HoofSound1); }
void Sounds::hoof2() { effect(SoundNames::HoofSound2); }
void Sounds::whinny() { effect(SoundNames::WhinnySound); }
void Sounds::jump() { effect(SoundNames::JumpSound); }
void Sounds::dash() { effect(SoundNames::DashSound); }
void Sounds::coin() { effect(SoundNames::CoinSound); }
void Sounds::box() { effect(SoundNames::WoodBreakSound); }
void Sounds::crown() { effect(SoundNames::CrownSound); }
void Sounds::powerup() { effect(SoundNames::PowerUpSound); }
void Sounds::checkPoint() { effect(SoundNames::CheckPointSound); }
void Sounds::secret() { effect(SoundNames::SecretLevelSound); }
void Sounds::win() { effect(SoundNames::WinSound); }
void Sounds::enemyDeath() { effect(SoundNames::EnemyDeathSound); }
void Sounds::loseLife() { effect(SoundNames::LoseLifeSound); }
void Sounds::horseDeath() { effect(SoundNames::HorseDeathSound); }
void Sounds::goal() { effect(SoundNames::GoalsSound); }
void Sounds::yesstar() { effect(SoundNames::YesStarSound); }
void Sounds::nostar() { effect(SoundNames::NoStarSound); }
void Sounds::playCustomSound(const std::string& sound) { effect(sound.c_str()); }
void Sounds::playFrogGameSound(const std::string& sound) { effect(sound.c_str()); }

// Leaves currentSC and currentSound alone, so the caller has to keep the returned channel if it
// wants to control the sound later.
std::shared_ptr<eng::SoundChannel> Sounds::playAtFullVolume(const std::string& sound) {
    return play(sound, 1);
}

void Sounds::startKeepAlive() {
    // Repeated calls are harmless while the loop plays. If an earlier start failed, keepAliveSC is
    // null and the next call tries again.
    if (keepAliveSC && keepAliveSC->playing()) return;   // one keep-alive for the run
    keepAliveSC = play(SoundNames::KeepAliveSound, 0, kForever);
}
