/*
 * Checks the easing curves as pure functions of progress, and the codec that turns their names in
 * content into enum values and back. A table of hand-computed points feeds the first two tests.
 * The mirror test compares curves with each other instead, and the codec tests collect read errors
 * in a ReadContext.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include "engine/content/ReadContext.h"
#include "engine/core/FieldCodec.h"

namespace {

using engine::Ease;

// Expected curve values at a quarter and at half of the progress. OutCubic at 0.25, for instance,
// is 1 - 0.75^3 = 0.578125.
struct EaseCase {
    Ease ease;
    float at25;
    float at50;
};

// Values worked out by hand from the curve definitions; every curve is 0 at 0 and 1 at 1.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InSine, 0.0761205f, 0.2928932f},      // 1 - cos(pi t / 2)
    {Ease::OutSine, 0.3826834f, 0.7071068f},     // sin(pi t / 2)
    {Ease::InOutSine, 0.1464466f, 0.5f},         // (1 - cos(pi t)) / 2
    {Ease::InQuad, 0.0625f, 0.25f},
    {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},
    {Ease::InCubic, 0.015625f, 0.125f},
    {Ease::OutCubic, 0.578125f, 0.875f},
    {Ease::InOutCubic, 0.0625f, 0.5f},
    {Ease::InBack, -0.0641366f, -0.0876975f},    // dips below 0 before leaving
    {Ease::OutBack, 0.8174097f, 1.0876975f},     // overshoots 1 before settling
    {Ease::InOutBack, -0.0996818f, 0.5f},
};

TEST(Ease, CurvesMatchTheirDefinitionsAtKnownPoints) {
    for (const EaseCase& c : kEaseCases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The end points are compared exactly, unlike the points between them, so that an eased
        // value lands on its start and end without a rounding error.
        EXPECT_EQ(engine::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f);
    }
}

// The progress is clamped, not the result: the Back curves still leave the range 0 to 1 for
// progress inside it.
TEST(Ease, ProgressOutsideTheUnitRangeIsClamped) {
    for (const EaseCase& c : kEaseCases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(engine::Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(engine::Evaluate(c.ease, 1.5f), 1.0f);
    }
}

// Checks out(t) = 1 - in(1 - t). For the quadratic pair at 0.25 that is 1 - 0.75^2 = 0.4375.
TEST(Ease, OutCurvesMirrorInCurves) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine}, {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic}, {Ease::InBack, Ease::OutBack}};
    for (const auto& [in, out] : pairs) {
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
            EXPECT_NEAR(engine::Evaluate(out, t), 1.0f - engine::Evaluate(in, 1.0f - t), 1e-5f)
                << static_cast<int>(out) << " at " << t;
        }
    }
}

TEST(Ease, ContentNamesTheCurves) {
    const std::pair<const char*, Ease> names[] = {
        {"Linear", Ease::Linear}, {"InOutSine", Ease::InOutSine}, {"OutQuad", Ease::OutQuad},
        {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutCubic", Ease::InOutCubic}};
    for (const auto& [name, expected] : names) {
        engine::ReadContext ctx("test.json", nullptr);
        Ease ease = Ease::Linear;
        ASSERT_TRUE(engine::FieldCodec<Ease>::Read(engine::Json(name), ease, ctx)) << name;
        EXPECT_EQ(ease, expected) << name;
        EXPECT_EQ(engine::FieldCodec<Ease>::Write(expected), engine::Json(name));
    }
}

TEST(Ease, AnUnknownNameIsRefusedWithTheChoices) {
    engine::ReadContext ctx("test.json", nullptr);
    // Holds a curve other than the one asked for, so the check below shows that a failed read
    // leaves the target untouched.
    Ease ease = Ease::InBack;
    EXPECT_FALSE(engine::FieldCodec<Ease>::Read(engine::Json("Bounce"), ease, ctx));
    EXPECT_EQ(ease, Ease::InBack);
    ASSERT_EQ(ctx.Errors().size(), 1u);
    // The message has to list the valid names. One of them stands for the list here.
    EXPECT_NE(ctx.Errors()[0].find("OutBack"), std::string::npos) << ctx.Errors()[0];
}

}  // namespace
