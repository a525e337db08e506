// Easing curves: values at fixed points, shape (monotonic, mirrored, overshoot)
// and the names the asset format uses.
#include <gtest/gtest.h>

#include <string>

#include "engine/easing.hpp"

using eng::Ease;
using eng::applyEase;

namespace {

struct EaseCase {
    Ease ease;
    double at0, at025, at05, at075;
};

// Values worked out by hand from each curve's formula.
const EaseCase kCases[] = {
    {Ease::Linear, 0, 0.25, 0.5, 0.75},
    {Ease::QuadIn, 0, 0.0625, 0.25, 0.5625},
    {Ease::QuadOut, 0, 0.4375, 0.75, 0.9375},
    {Ease::QuadInOut, 0, 0.125, 0.5, 0.875},
    {Ease::ExpoOut, 0, 0.8232233047, 0.96875, 0.9944757},
    {Ease::BackOut, 0, 0.8174096, 1.0876975, 1.0641365},
    {Ease::SineInOut, 0, 0.1464466094, 0.5, 0.8535533906},
};

const Ease kAll[] = {Ease::Linear, Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut,
                     Ease::ExpoOut, Ease::BackOut, Ease::SineInOut};

}  // namespace

TEST(Easing, ValuesAtFixedPoints) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(eng::easeName(c.ease)));
        EXPECT_NEAR(applyEase(c.ease, 0), c.at0, 1e-6);
        EXPECT_NEAR(applyEase(c.ease, 0.25), c.at025, 1e-6);
        EXPECT_NEAR(applyEase(c.ease, 0.5), c.at05, 1e-6);
        EXPECT_NEAR(applyEase(c.ease, 0.75), c.at075, 1e-6);
        // Every curve lands exactly on its end, so a finished tween shows its target.
        EXPECT_EQ(applyEase(c.ease, 1), 1.0);
    }
}

TEST(Easing, ShapeOfTheCurves) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(eng::easeName(e)));
        double prev = applyEase(e, 0), peak = prev;
        bool monotonic = true;
        for (int i = 1; i <= 200; ++i) {
            double v = applyEase(e, i / 200.0);
            monotonic = monotonic && v >= prev;
            peak = std::max(peak, v);
            prev = v;
        }
        if (e == Ease::BackOut) {
            EXPECT_FALSE(monotonic);
            EXPECT_NEAR(peak, 1.0998, 1e-3);   // overshoots by about 10 % and settles back
        } else {
            EXPECT_TRUE(monotonic);
            EXPECT_LE(peak, 1.0);
        }
    }
    // The in-out curves are point-symmetric about the middle, and ease-out
    // mirrors ease-in; a curve copied from the wrong formula breaks these.
    for (double t : {0.1, 0.3, 0.45}) {
        EXPECT_NEAR(applyEase(Ease::QuadInOut, 1 - t), 1 - applyEase(Ease::QuadInOut, t), 1e-12);
        EXPECT_NEAR(applyEase(Ease::SineInOut, 1 - t), 1 - applyEase(Ease::SineInOut, t), 1e-12);
        EXPECT_NEAR(applyEase(Ease::QuadOut, t), 1 - applyEase(Ease::QuadIn, 1 - t), 1e-12);
    }
    // Times just outside [0, 1] (rounding in keyframe maths) stay on the ends.
    EXPECT_EQ(applyEase(Ease::BackOut, 1.0000001), 1.0);
    EXPECT_EQ(applyEase(Ease::QuadIn, -0.01), 0.0);
}

TEST(Easing, Names) {
    for (Ease e : kAll) EXPECT_EQ(eng::easeByName(eng::easeName(e)), e);
    EXPECT_EQ(eng::easeByName("none"), Ease::Linear);
    for (const char* bad : {"", "QuadIn", "quadin", "linear ", "fast", "easeOutQuad"})
        EXPECT_FALSE(eng::easeByName(bad).has_value()) << '"' << bad << '"';
}
