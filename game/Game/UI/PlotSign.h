#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class UnlockableBuilding;

namespace Game::UI {

// The world-space sign over a site that is not bought yet, so that plots say what they are.
// It follows its building every late update and shows one of four faces:
//   Hidden      the building is bought (or gone), its own popup is open, or the sign's point lies
//               less than _clearOfTop reference pixels below the top of the main camera's view
//               (the HUD band: a sign there would sit under the balances);
//   Locked      the main base has not unlocked the site: dimmed backing, padlock, the name and
//               "Base level N" (N from the base's unlock table; "Locked" without a row);
//   Short       for sale, the live Spice below the price: the price in _shortColor;
//   Affordable  for sale and covered: the price in _affordableColor and the check mark; the
//               sign pulses once each time the site becomes affordable.
// A shown sign slides sideways (over the ground, its height kept) so that its _halfWidth
// reference pixels either side of its point stay inside the view: a site at the screen's edge
// keeps a whole sign. Texts and colours are written only when the face changes, so an unchanged sign costs a few
// comparisons a frame.
class PlotSign : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PlotSign>& type);

    enum class Face { Hidden, Locked, Short, Affordable };

    // Ties the sign to `building`; `unlockLevel` is the base level that offers the site (0 when
    // no row of the base's table names it). Shows the right face at once.
    void Bind(UnlockableBuilding* building, int unlockLevel);
    [[nodiscard]] Face CurrentFace() const { return _face; }
    // The face the building's state asks for now.
    [[nodiscard]] Face WantedFace() const;
    // Brings the sign to WantedFace() (no work when it is already there).
    void Refresh();

protected:
    void LateUpdate() override;

private:
    void ShowFace(Face face);
    [[nodiscard]] bool UnderTheHud() const;
    void KeepInsideTheView();

    engine::Ref<engine::GameObject> _content;
    engine::Ref<engine::Image> _backing;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _priceText;
    engine::Ref<engine::GameObject> _priceIcon;
    engine::Ref<engine::GameObject> _lockIcon;
    engine::Ref<engine::GameObject> _checkMark;
    engine::Color _affordableColor = engine::Color::White();
    engine::Color _shortColor{1.0f, 0.45f, 0.38f, 1.0f};
    engine::Color _lockedTextColor{0.78f, 0.74f, 0.7f, 1.0f};
    engine::Color _lockedBackingColor{0.16f, 0.13f, 0.11f, 0.72f};
    float _pulseScale = 1.18f;
    float _pulseSeconds = 0.16f;
    float _clearOfTop = 300.0f;
    float _halfWidth = 230.0f;

    engine::Ref<UnlockableBuilding> _building;
    int _unlockLevel = 0;
    engine::Color _backingColor = engine::Color::White();
    engine::Vector3 _anchor{0.0f};
    Face _face = Face::Hidden;
    bool _bound = false;
};

}  // namespace Game::UI
