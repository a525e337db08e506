// Util's random helpers: a seed's fixed sequence and the helpers' ranges.
#include <gtest/gtest.h>

#include <map>

#include "utils/util.hpp"

namespace {

TEST(StateUtil, SeedGivesAFixedSequence) {
    // xoshiro256** seeded through splitmix64 from 1, as the reference
    // algorithms give it (worked out separately, not by this code).
    Util::seed(1);
    uint64_t a = Util::next(), b = Util::next();
    Util::seed(1);
    EXPECT_EQ(Util::next(), a);
    EXPECT_EQ(Util::next(), b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, 0xb3f2af6d0fc710c5ULL);
    EXPECT_EQ(b, 0x853b559647364ceaULL);

    Util::seed(2);
    EXPECT_NE(Util::next(), a);

    Util::seed(1);
    double r = Util::random();
    EXPECT_DOUBLE_EQ(r, static_cast<double>(a >> 11) / 9007199254740992.0);
}

TEST(StateUtil, HelpersStayInTheirRanges) {
    Util::seed(7);
    std::map<int, int> ints, ranges, rounded;
    for (int i = 0; i < 20000; ++i) {
        double r = Util::random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++ints[Util::randInt(3, 6)];
        ++ranges[Util::randomRange(-2, 2)];
        ++rounded[Util::getRandInt(0, 4)];
        double real = Util::randRange(1.5, 2.5);
        ASSERT_GE(real, 1.5);
        ASSERT_LT(real, 2.5);
    }
    EXPECT_EQ(ints.begin()->first, 3);
    EXPECT_EQ(ints.rbegin()->first, 6);
    EXPECT_EQ(ints.size(), 4u);
    EXPECT_EQ(ranges.begin()->first, -2);
    EXPECT_EQ(ranges.rbegin()->first, 2);
    EXPECT_EQ(ranges.size(), 5u);
    // getRandInt: both ends inclusive, each about half as likely as an inner value.
    EXPECT_EQ(rounded.begin()->first, 0);
    EXPECT_EQ(rounded.rbegin()->first, 4);
    EXPECT_NEAR(rounded[0] * 2.0 / rounded[2], 1.0, 0.15);
    EXPECT_NEAR(rounded[4] * 2.0 / rounded[2], 1.0, 0.15);
    EXPECT_NEAR(ints[3] / 5000.0, 1.0, 0.1);

    EXPECT_EQ(Util::randInt(5, 5), 5);
    EXPECT_EQ(Util::randomRange(9, 9), 9);
    EXPECT_EQ(Util::getRandInt(2, 2), 2);
    EXPECT_EQ(Util::randRange(4, 4), 4);
}

}  // namespace
