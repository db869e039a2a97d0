#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Text;
}  // namespace engine

// A balance label of the heads-up display: it shows each balance its subclass hears announced
// as KiloFormat(max(0, balance)), so a negative balance reads 0. Until the first announcement
// the label keeps its authored text. Subclasses pick the announcement in OnEnable / OnDisable.
class ResourceLabel : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<ResourceLabel>& type);

    void HandleMoneyUpdated(int money);

protected:
    void OnEnable() override = 0;
    void OnDisable() override = 0;

private:
    engine::Ref<engine::Text> _text;
};
