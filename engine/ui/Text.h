#pragma once

#include <string>

#include "engine/core/Alignment.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Where text sits in its rectangle.
using TextAnchor = Alignment;

// Largest authored font size, in reference pixels (content asking more is refused).
inline constexpr int kMaxFontSize = 512;

// A text label drawn inside the object's rectangle. Content must name a font file that exists.
//
// Like every Graphic it is a hit-test target by default, so a label on a panel belongs to the
// panel's press; set _raycastTarget false on labels that should let presses through.
class Text : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& type);

    // The text, UTF-8. (Named GetText because a member cannot share the class's name.)
    [[nodiscard]] const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // Font file relative to the content root.
    [[nodiscard]] const std::string& Font() const { return _font; }
    void SetFont(std::string path) { _font = std::move(path); }
    // Size in reference pixels; drawn at FontSize times the canvas's scale factor.
    [[nodiscard]] int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    [[nodiscard]] TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    [[nodiscard]] bool Bold() const { return _bold; }
    // The font file drawn: the bundled bold face for bold text in the default font, else Font().
    [[nodiscard]] const std::string& DrawnFont() const;
    void SetBold(bool bold) { _bold = bold; }

private:
    std::string _text;
    std::string _font = "fonts/DejaVuSans.ttf";
    int _fontSize = 36;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _bold = false;
};

}  // namespace engine
