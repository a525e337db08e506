/*
 * Keeps one generator state for the whole program, and each ranged helper draws from it exactly
 * once. A replay from a seed therefore depends on the order and number of calls: one extra draw
 * shifts the sequence for all later ones.
 */
#include "utils/util.hpp"

#include <climits>
#include <cmath>

namespace {

uint64_t state[4];

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Whole numbers beyond int's range cannot come out of the helpers' ranges,
// but a hostile pair of bounds could produce them: clamp rather than overflow.
int toInt(double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Seeds the state during static initialisation; left all zero, next() would return 0 forever.
struct Seeded {
    Seeded() { Util::seed(1); }
} seededAtStart;

}  // namespace

void Util::seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : state) s = splitmix64(x);
}

uint64_t Util::next() {
    const uint64_t result = rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

double Util::random() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Util::randInt(int min, int max) {
    double r = random();
    // Widening max first keeps max - min + 1 from overflowing int. randInt(3, 5) with r = 0.5
    // gives 4.5, cut to 4.
    return toInt(std::trunc(min + r * (static_cast<double>(max) - min + 1)));
}

double Util::randRange(double min, double max) { return min + random() * (max - min); }

int Util::randomRange(int min, int max) {
    double r = random();
    return toInt(std::floor(r * (static_cast<double>(max) - min + 1)) + min);
}

// With a = 1 and b = 3, r below 0.25 gives 1, from there to below 0.75 gives 2, and the rest 3.
int Util::getRandInt(double a, double b) { return toInt(std::floor(a + random() * (b - a) + 0.5)); }
