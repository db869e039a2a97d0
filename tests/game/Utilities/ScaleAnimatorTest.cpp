/*
 * Loads a scene with two pulsing objects and compares their local scales with hand-computed values
 * as frames of 1/60 s go by. The objects differ in base scale and in `_frequency`, which shows
 * that the pulse multiplies each axis of the object's own scale and that each object keeps its own
 * timing.
 */
#include <gtest/gtest.h>

#include "Utilities/ScaleAnimator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

class ScaleAnimatorTest : public EngineFixture {};

TEST_F(ScaleAnimatorTest, ThePulseReachesOnePointTwoTimesAtItsHalfPeriodAndComesBack) {
    // The assertion ends the test when the scene fails to load, before the lookups below are
    // dereferenced.
    ASSERT_NE(LoadSceneText(R"({"objects": [
      {"name": "Marker", "transform": {"scale": [2, 2, 2]}, "components": [{"type": "ScaleAnimator", "fields": {"_frequency": 0.5}}]},
      {"name": "Flat", "transform": {"scale": [1, 0.5, 3]}, "components": [{"type": "ScaleAnimator", "fields": {"_frequency": 0.25}}]}
    ]})"),
              nullptr);
    const engine::Transform& marker = engine::FindObject("Marker")->GetTransform();
    const engine::Transform& flat = engine::FindObject("Flat")->GetTransform();
    const auto near = [](const engine::Vector3& a, const engine::Vector3& b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
    };
    Step();  // the first frame starts the pulse
    struct Case {
        int frames;  // after the first frame
        engine::Vector3 marker, flat;
    };
    // Frame counts add up from row to row: 15, 30, 60 and 90. `_frequency` acts as the seconds
    // from base to peak: 0.5 puts Marker's peak at frame 30 (2 * 1.2 = 2.4), and 0.25 puts Flat's
    // at frame 15 (0.5 * 1.2 = 0.6 on y).
    const Case cases[] = {
        {15, engine::Vector3(2.2f), engine::Vector3(1.2f, 0.6f, 3.6f)},  // a quarter of the marker's period
        {15, engine::Vector3(2.4f), engine::Vector3(1.0f, 0.5f, 3.0f)},  // its half period
        {30, engine::Vector3(2.0f), engine::Vector3(1.0f, 0.5f, 3.0f)},  // a full period
        {30, engine::Vector3(2.4f), engine::Vector3(1.0f, 0.5f, 3.0f)},  // and for ever after
    };
    int total = 0;
    for (const Case& c : cases) {
        Step(c.frames);
        total += c.frames;
        EXPECT_TRUE(near(marker.LocalScale(), c.marker)) << "after " << total << " frames: " << marker.LocalScale().x;
        EXPECT_TRUE(near(flat.LocalScale(), c.flat)) << "after " << total << " frames: " << flat.LocalScale().x;
    }
}

}  // namespace
}  // namespace sandforge::test
