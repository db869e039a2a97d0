/*
 * Checks how a slider turns a requested value into a stored value, a fill and a notification. The
 * scene is a 400-unit bar with a fill rectangle under it, built anew for each case or test. A
 * value is limited to the range, optionally rounded, and then shown through the fill's right
 * anchor, or through the image's fill amount when the fill is a Filled image.
 */
#include "engine/ui/Slider.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::Slider;
using engine::Vector2;

// The engine is the first member, so it exists before the constructor body creates objects and is
// destroyed last.
struct SliderScene {
    engine::Engine engine;
    Slider* slider = nullptr;
    engine::RectTransform* fill = nullptr;

    SliderScene() {
        engine::GameObject* bar = uitest::MakeRect("Bar", nullptr, {0, 0}, {400, 40});
        // With zero size of its own, the fill's width comes entirely from its anchors: at 0.425 it
        // is 400 * 0.425 = 170.
        engine::GameObject* fillObject = uitest::MakeRect("Fill", bar, {0, 0}, {0, 0});
        fill = &uitest::RectOf(fillObject);
        slider = bar->AddComponent<Slider>();
        slider->SetFillRect(fill);
    }
};

TEST(Slider, ValueIsClampedAndTheFillFollowsIt) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float value, normalized;
    };
    // The normalized value is (value - min) / (max - min): 5 in [-10, 10] gives 15 / 20 = 0.75. An
    // empty range would divide by zero, and 0 is expected there.
    const Case cases[] = {
        {0, 100, false, 42.5f, 42.5f, 0.425f},
        {0, 100, false, 150, 100, 1},
        {0, 100, false, -5, 0, 0},
        {0, 100, true, 42.5f, 42, 0.42f},  // ties go to even
        {0, 100, true, 43.5f, 44, 0.44f},
        {0, 100, true, 42.7f, 43, 0.43f},
        {-10, 10, false, 5, 5, 0.75f},
        {10, 10, false, 3, 10, 0},  // empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "] whole=" << c.whole << " set " << c.set);
        SliderScene s;
        s.slider->SetWholeNumbers(c.whole);
        s.slider->SetMinValue(c.min);
        s.slider->SetMaxValue(c.max);
        s.slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(s.slider->Value(), c.value);
        EXPECT_NEAR(s.slider->NormalizedValue(), c.normalized, 1e-6f);
        EXPECT_NEAR(s.fill->AnchorMax().x, c.normalized, 1e-6f);
        EXPECT_EQ(s.fill->AnchorMin(), Vector2(0, 0));
        EXPECT_NEAR(s.fill->Rect().width, 400 * c.normalized, 1e-3f) << "the fill covers that share of the bar";
    }
}

TEST(Slider, ListenersHearEachRealChangeOnce) {
    SliderScene s;
    // Done before the listener is added, so a change made here could not reach the list.
    s.slider->SetMaxValue(100);
    std::vector<float> heard;
    s.slider->OnValueChanged().AddListener([&](float v) { heard.push_back(v); });

    s.slider->SetValue(30);
    s.slider->SetValue(30);   // unchanged
    s.slider->SetValue(200);  // clamps to 100
    s.slider->SetValue(120);  // clamps to 100 again: unchanged
    s.slider->SetValueWithoutNotify(50);
    // Lowering the maximum changes the value, so it notifies like SetValue. The silent step to 50
    // leaves no entry, which is why 40 directly follows 100.
    s.slider->SetMaxValue(40);  // re-clamps 50 to 40
    EXPECT_EQ(heard, (std::vector<float>{30, 100, 40}));
    EXPECT_NEAR(s.fill->AnchorMax().x, 1.0f, 1e-6f);

    s.slider->OnValueChanged().RemoveAllListeners();
    s.slider->SetValue(10);
    EXPECT_EQ(heard.size(), 3u);
}

TEST(Slider, AFilledImageShowsTheValueAsItsFillAmount) {
    SliderScene s;
    auto* image = s.fill->GetGameObject().AddComponent<engine::Image>();
    image->SetImageType(engine::ImageType::Filled);
    s.slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    // The rectangle stays full size and the image does the cutting; shrinking both would show a
    // quarter of a quarter.
    EXPECT_EQ(s.fill->AnchorMax(), Vector2(1, 1));
}

}  // namespace
