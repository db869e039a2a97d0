#include "engine/ui/Text.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/TextAnchorNames.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Field("_text", &Text::_text)
        .Field("_font", &Text::_font)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_alignment", &Text::_alignment)
        .Field("_bold", &Text::_bold);
}

SF_REGISTER_COMPONENT(Text, "Text", Graphic);

}  // namespace engine
