/*
 * Starts tweens on the current engine's tween system for single values of UI components. Each
 * function passes the component as the target, with a getter and a setter that work on it through
 * a copied raw pointer. That pointer does not keep the component alive.
 */
#include "engine/ui/UiTweens.h"

#include "engine/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

Tween TweenAlpha(Graphic& graphic, float endAlpha, float duration) {
    Graphic* g = &graphic;
    return Engine::Current().Tweens().To(
        g, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, endAlpha, duration);
}

Tween TweenFillAmount(Image& image, float endFill, float duration) {
    Image* i = &image;
    return Engine::Current().Tweens().To(
        i, [i] { return i->FillAmount(); }, [i](float f) { i->SetFillAmount(f); }, endFill, duration);
}

Tween TweenAnchoredPositionX(RectTransform& rect, float endX, float duration) {
    RectTransform* r = &rect;
    // The setter reads y afresh on each step instead of remembering it from the start, so an X
    // tween and a Y tween can run on the same rectangle without undoing each other.
    return Engine::Current().Tweens().To(
        r, [r] { return r->AnchoredPosition().x; },
        [r](float x) { r->SetAnchoredPosition({x, r->AnchoredPosition().y}); }, endX, duration);
}

Tween TweenAnchoredPositionY(RectTransform& rect, float endY, float duration) {
    RectTransform* r = &rect;
    return Engine::Current().Tweens().To(
        r, [r] { return r->AnchoredPosition().y; },
        [r](float y) { r->SetAnchoredPosition({r->AnchoredPosition().x, y}); }, endY, duration);
}

// Goes through SetValue, so listeners hear the changes along the way and the slider's clamping
// applies: with a maximum of 1, an end value of 2 shows as 1.
Tween TweenSliderValue(Slider& slider, float endValue, float duration) {
    Slider* s = &slider;
    return Engine::Current().Tweens().To(
        s, [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, endValue, duration);
}

}  // namespace engine
