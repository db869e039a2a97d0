#pragma once

namespace engine {

class Engine;
class Renderer;

// Draws the loaded scenes with a Renderer, in this order:
//   1. the world through the main camera: every MeshRenderer's primitive and every particle,
//      flat-shaded and depth-sorted;
//   2. world-space UI: Images and Texts that are not under a Canvas, placed at the projected
//      point of their object and sized in reference pixels times the screen scale and their
//      object's scale (floating income texts, labels over buildings);
//   3. the screen-space canvases in draw order (sorting order, then hierarchy).
// Rounded-panel sprites get a darker rim and a soft shadow, so panels read as raised cards.
class RenderSystem {
public:
    static void Draw(Engine& engine, Renderer& renderer);
};

}  // namespace engine
