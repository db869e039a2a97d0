#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class T>
class TypeBuilder;
}  // namespace engine

// The Spice balance label of the heads-up display. It shows each balance the economy announces
// (OnSpiceUpdated) as KiloFormat(max(0, balance)): a negative balance reads 0. Until the first
// announcement the label keeps its authored text.
class SpiceUIController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SpiceUIController>& type);

    void HandleMoneyUpdated(int money);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Text> _text;
};
