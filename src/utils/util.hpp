#pragma once
// Util: the game's random helpers over one seedable generator. The generator
// is xoshiro256** seeded through splitmix64, so a seed gives the same numbers
// on every platform and compiler.
#include <cstdint>

struct Util {
    // Restarts the generator from `seed` (the scenario runner seeds it; the
    // program seeds it from the clock).
    static void seed(uint64_t seed);
    // The generator's next 64 bits.
    static uint64_t next();
    // r uniform in [0, 1): the top 53 bits of next() times 2^-53.
    static double random();

    // min + r * (max - min + 1) cut toward zero: min to max inclusive when min <= max.
    static int randInt(int min, int max);
    // The real min + r * (max - min).
    static double randRange(double min, double max);
    // floor(r * (max - min + 1)) + min, both ends inclusive.
    static int randomRange(int min, int max);
    // round(a + r * (b - a)), halves upward: both ends inclusive, each end half
    // as likely as an inner value.
    static int getRandInt(double a, double b);
};
