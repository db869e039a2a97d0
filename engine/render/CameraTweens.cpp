/*
 * Tweens a camera's orthographic size on the current engine, each written value passing through
 * SetOrthographicSize's check for positive, finite sizes.
 */
#include "engine/render/CameraTweens.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

Tween TweenOrthographicSize(Camera& camera, float endSize, float duration) {
    Camera* c = &camera;
    return Engine::Current().Tweens().To(
        c, [c] { return c->OrthographicSize(); }, [c](float s) { c->SetOrthographicSize(s); }, endSize, duration);
}

}  // namespace engine
