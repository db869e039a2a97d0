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
// It shows one of four faces:
//   Hidden      the building is bought (or gone), its own popup is open, or the layout of the
//               signs (PlotSigns) has not given it a place on the screen;
//   Locked      the main base has not unlocked the site: dimmed backing, padlock, the name and
//               "Base level N" (N from the base's unlock table; "Locked" without a row);
//   Short       for sale, the live Spice below the price: the price in _shortColor;
//   Affordable  for sale and covered: the price in _affordableColor and the check mark; the
//               sign pulses once each time the site becomes affordable.
// Where it shows is PlotSigns' job (see PlotSignLayout): it hands each sign a place through
// Place(); a sign nobody places shows at its anchor. The face is refreshed every late update;
// texts and colours are written only when it changes, so an unchanged sign costs a few
// comparisons a frame.
class PlotSign : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PlotSign>& type);

    enum class Face { Hidden, Locked, Short, Affordable };

    // Ties the sign to `building`; `unlockLevel` is the base level that offers the site (0 when
    // no row of the base's table names it). Shows the right face at once.
    void Bind(UnlockableBuilding* building, int unlockLevel);
    [[nodiscard]] Face CurrentFace() const { return _face; }
    // The face the building's state asks for, wherever the sign may go (Hidden when the site
    // wants no sign).
    [[nodiscard]] Face StateFace() const;
    // StateFace() if the sign has a place on the screen, else Hidden.
    [[nodiscard]] Face WantedFace() const;
    // Brings the sign to WantedFace() (no work when it is already there).
    void Refresh();
    // Gives the sign its place: shown or not and, when shown, `worldOffset` from its anchor;
    // then refreshes.
    void Place(bool shown, const engine::Vector3& worldOffset);
    // The world point the sign hangs from over its site.
    [[nodiscard]] engine::Vector3 AnchorPosition() const;
    // The size of the sign on the screen, reference pixels either side of its point, and how far
    // under the view's top its point must lie to show.
    [[nodiscard]] float HalfWidth() const { return _halfWidth; }
    [[nodiscard]] float HalfHeight() const { return _halfHeight; }
    [[nodiscard]] float ClearOfTop() const { return _clearOfTop; }

protected:
    void LateUpdate() override;

private:
    void ShowFace(Face face);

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
    float _halfHeight = 82.0f;

    engine::Ref<UnlockableBuilding> _building;
    int _unlockLevel = 0;
    engine::Color _backingColor = engine::Color::White();
    engine::Vector3 _anchor{0.0f};
    Face _face = Face::Hidden;
    bool _bound = false;
    bool _placed = true;
};

}  // namespace Game::UI
