#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;
class Slider;

// Tweens of UI values. Each targets the component it animates, so CompleteTarget/KillTarget
// on that component affects exactly these.
Tween TweenAlpha(Graphic& graphic, float endAlpha, float duration);
Tween TweenFillAmount(Image& image, float endFill, float duration);
Tween TweenAnchoredPositionX(RectTransform& rect, float endX, float duration);
Tween TweenAnchoredPositionY(RectTransform& rect, float endY, float duration);
Tween TweenSliderValue(Slider& slider, float endValue, float duration);

}  // namespace engine
