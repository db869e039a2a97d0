/*
 * Describes the authored fields of Text, refuses content whose size or font cannot be used, and
 * picks the font file to draw. The check asks DrawnFont for the path, so the file it looks for is
 * the one drawing will need.
 */
#include "engine/ui/Text.h"

#include <filesystem>

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/TextAnchorNames.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Field("_text", &Text::_text)
        .Field("_font", &Text::_font)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_alignment", &Text::_alignment)
        .Field("_bold", &Text::_bold)
        .Check([](const Text& text, ReadContext& ctx) {
            bool ok = true;
            if (text._fontSize < 1 || text._fontSize > kMaxFontSize) {
                // Does not return yet, so a bad font is still looked for in the same pass.
                ok = ctx.FailAt("_fontSize", fmt::format("expected a font size 1..{}", kMaxFontSize));
            }
            if (text._font.empty()) return ctx.FailAt("_font", "expected a font file");
            // Without its font a label draws nothing: the file must be there when the content is.
            if (AssetDatabase* assets = ctx.Assets()) {
                // With an error code the query does not throw; a path that cannot be examined
                // counts as missing.
                std::error_code ec;
                const std::string drawn = text.DrawnFont();
                if (!std::filesystem::is_regular_file(assets->FullPath(drawn), ec)) {
                    ok = ctx.FailAt("_font", fmt::format("no font file \"{}\"", drawn));
                }
            }
            return ok;
        });
}

// Only the default font has a bold counterpart here: bold "fonts/Other.ttf" comes back unchanged.
// The bold path is static because the result is a reference.
const std::string& Text::DrawnFont() const {
    static const std::string kBold = "fonts/DejaVuSans-Bold.ttf";
    if (_bold && _font == "fonts/DejaVuSans.ttf") return kBold;
    return _font;
}

SF_REGISTER_COMPONENT(Text, "Text", Graphic);

}  // namespace engine
