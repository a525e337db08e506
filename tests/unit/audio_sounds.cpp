// Sound effects and the volume model: each operation's sound and volume, the
// channel bookkeeping, sliders, full-volume sounds and the keep-alive loop.
#include "audio_support.hpp"
#include "engine/sound.hpp"

using audio_test::AudioTest;

namespace {

// Because `op` is a plain function pointer, only operations without arguments fit in the table;
// those that take a sound name are tested separately below.
struct EffectCase {
    void (*op)();
    const char* sound;
    double volume;   // with the default volumes
};

// The effect table: every operation, the sound it must play and its volume.
const EffectCase kEffects[] = {
    {Sounds::buyFood, "CashRegisterSound", 1.32},  {Sounds::openShop, "FoodScrollSound1", 1.32},
    {Sounds::scrollShop, "FoodScrollSound2", 1.32}, {Sounds::plate, "PlateSound", 1.32},
    {Sounds::foodFly, "FlySound1", 1.32},          {Sounds::swallow, "SwallowSound", 3.96},
    {Sounds::curtainIn, "CurtainInSound", 1.32},   {Sounds::fart, "FartSound1", 1.32},
    {Sounds::curtainOut, "CurtainOutSound", 1.32}, {Sounds::shovel1, "ShovelSound1", 1.32},
    {Sounds::wheelBarrow, "WheelBarowSound", 1.32}, {Sounds::lampOffSound, "LampOffSound", 1.32},
    {Sounds::lampOnSound, "LampOnSound", 1.32},    {Sounds::sparkle, "SparkleSound", 1.32},
    {Sounds::shoeOff, "ShoeOffSound", 1.32},       {Sounds::shoeOn, "NewShoeSound", 1.32},
    {Sounds::nailIn, "NailInSound", 1.32},         {Sounds::nailOut, "NailOutSound", 1.32},
    {Sounds::hoof1, "HoofSound1", 1.32},           {Sounds::hoof2, "HoofSound2", 1.32},
    {Sounds::jump, "JumpSound", 1.32},             {Sounds::dash, "DashSound", 1.32},
    {Sounds::coin, "CoinSound", 1.32},             {Sounds::box, "WoodBreakSound", 1.32},
    {Sounds::crown, "CrownSound", 1.32},           {Sounds::powerup, "PowerUpSound", 1.32},
    {Sounds::checkPoint, "CheckPointSound", 1.32}, {Sounds::secret, "SecretLevelSound", 1.32},
    {Sounds::win, "WinSound", 1.32},               {Sounds::enemyDeath, "EnemyDeathSound", 1.32},
    {Sounds::loseLife, "LoseLifeSound", 1.32},     {Sounds::horseDeath, "HorseDeathSound", 1.32},
    {Sounds::goal, "GoalsSound", 1.32},            {Sounds::yesstar, "YesStarSound", 1.32},
    {Sounds::nostar, "NoStarSound", 1.32},
};

}  // namespace

// The usual 1.32 is the default effects slider of 0.66 times a multiplier of 2, the factor that
// also turns a slider of 0.25 into 0.5 further down. Swallowing is three times as loud: 3 * 1.32 =
// 3.96.
TEST_F(AudioTest, EveryEffectPlaysItsSoundOnceAtTheEffectVolume) {
    for (const auto& c : kEffects) {
        SCOPED_TRACE(c.sound);
        size_t before = history().size();
        c.op();
        // This stops the test at an operation that plays nothing, since `back()` would then
        // describe the previous effect's record.
        ASSERT_EQ(history().size(), before + 1);
        EXPECT_EQ(history().back().sound, c.sound);
        EXPECT_NEAR(history().back().volume, c.volume, 1e-9);
        EXPECT_EQ(history().back().loops, 1);
        ASSERT_TRUE(Sounds::currentSC);
        EXPECT_EQ(Sounds::currentSC->sound(), c.sound);
        EXPECT_EQ(Sounds::currentSound, c.sound);
    }
    EXPECT_FALSE(Sounds::buttonSC) << "only the button click goes to buttonSC";
}

TEST_F(AudioTest, MinigameSoundsPlayAtTheEffectVolume) {
    Sounds::playCustomSound("SwordSound3");
    // Exact equality works here because both sides come from the same calculation; the literal
    // 1.32 below needs a tolerance.
    EXPECT_EQ(last("SwordSound3").volume, Sounds::effectVolume());
    Sounds::playFrogGameSound("FrogLand2");
    EXPECT_NEAR(last("FrogLand2").volume, 1.32, 1e-9);
    EXPECT_EQ(Sounds::currentSound, "FrogLand2");
}

TEST_F(AudioTest, EffectsSliderAtZeroSilencesEffectsButNotDrumsOrTheBell) {
    Sounds::effectsVolume = 0;
    Sounds::buttonSound();
    Sounds::swallow();
    Sounds::playCustomSound("FlappyJump");
    // Silenced effects are still started: `last` fails the test when a name has no record, so this
    // checks for a start at volume 0 and not for a skipped one.
    for (auto* s : {"ButtonSound", "SwallowSound", "FlappyJump"}) EXPECT_EQ(last(s).volume, 0) << s;

    // The caller gets the channel as the return value, which is the only handle to it, as
    // `currentSC` is not changed to point at these sounds.
    for (auto* s : {"Sound1", "Sound6", "Bell"}) {
        auto ch = Sounds::playAtFullVolume(s);
        ASSERT_TRUE(ch) << s;
        EXPECT_EQ(ch->volume(), 1) << s;
        EXPECT_EQ(last(s).volume, 1) << s;
    }
    EXPECT_FALSE(Sounds::currentSC && Sounds::currentSC->sound() == "Bell")
        << "full-volume sounds keep their own channel";
}

TEST_F(AudioTest, AnEffectAlreadyPlayingKeepsItsVolume) {
    Sounds::coin();
    // The handle is copied because the second `coin` call replaces `currentSC`.
    auto first = Sounds::currentSC;
    Sounds::effectsVolume = 0.25;
    Sounds::coin();
    // The volume is worked out when an effect starts, so moving the slider affects only later
    // starts: the first coin stays at 1.32 and the second gets 0.25 * 2 = 0.5.
    EXPECT_NEAR(first->volume(), 1.32, 1e-9);
    EXPECT_NEAR(Sounds::currentSC->volume(), 0.5, 1e-9);
    EXPECT_TRUE(first->playing()) << "effects overlap; none stops another";
}

TEST_F(AudioTest, TwoEffectsInOneFrameBothPlayAndTheLaterIsCurrent) {
    Sounds::coin();
    auto coin = Sounds::currentSC;
    Sounds::crown();
    // Without two records, the unsigned `size() - 2` below would wrap round and index far outside
    // the history.
    ASSERT_GE(history().size(), 2u);
    EXPECT_EQ(history()[history().size() - 2].frame, history().back().frame);
    EXPECT_TRUE(coin->playing());
    EXPECT_EQ(Sounds::currentSC->sound(), "CrownSound");
}

// The click comes first on purpose: if both kinds shared one channel variable, the coin would have
// replaced it.
TEST_F(AudioTest, AButtonClickIsHeldApartFromOtherEffects) {
    Sounds::buttonSound();
    Sounds::coin();
    ASSERT_TRUE(Sounds::buttonSC && Sounds::currentSC);
    EXPECT_EQ(Sounds::buttonSC->sound(), "ButtonSound");
    EXPECT_EQ(Sounds::buttonS, "ButtonSound");
    EXPECT_EQ(Sounds::currentSC->sound(), "CoinSound");
    EXPECT_TRUE(Sounds::buttonSC->playing());
    EXPECT_NEAR(Sounds::buttonSC->volume(), 1.32, 1e-9);
}

TEST_F(AudioTest, NoChannelOrNoOutputChangesNothing) {
    Sounds::coin();
    auto coin = Sounds::currentSC;
    {
        audio_test::LogCapture log;
        // The fixture registers only the names in `SoundNames::all()`, so this one is unknown to
        // the backend.
        Sounds::playCustomSound("NoSuchSound");   // the output gives no channel
        EXPECT_TRUE(log.has("NoSuchSound"));
    }
    // A failed start must leave the channel and the name as a pair from the last effect that did
    // play.
    EXPECT_EQ(Sounds::currentSC, coin);
    EXPECT_EQ(Sounds::currentSound, "CoinSound");

    // From here on the operations have no output to play on. The history stays readable because it
    // belongs to the fixture's runtime, not to `Sounds`.
    Sounds::detach();
    size_t before = history().size();
    Sounds::coin();
    Sounds::buttonSound();
    EXPECT_EQ(Sounds::playAtFullVolume("Bell"), nullptr);
    Sounds::startKeepAlive();
    EXPECT_EQ(history().size(), before);
}

TEST_F(AudioTest, KeepAliveLoopsSound6SilentlyOnce) {
    Sounds::startKeepAlive();
    Sounds::startKeepAlive();
    EXPECT_EQ(played("Sound6"), 1);
    auto r = last("Sound6");
    EXPECT_EQ(r.volume, 0);
    // The largest 32-bit signed integer serves as a practically endless loop count.
    EXPECT_EQ(r.loops, 2147483647);
    // At 30 frames a second this is 10 s, while the fixture gives Sound6 a length of 500 ms, so
    // the channel has to get through about 20 repeats.
    frames(300);
    ASSERT_TRUE(Sounds::keepAliveSC);
    EXPECT_TRUE(Sounds::keepAliveSC->playing());
}
