/*
 * Lays a Dear ImGui window of the registered debug entries over the game's SDL picture and lets it
 * take input before the game does. An event goes through HandleEvent, whose true result means the
 * panel used it; Draw then rebuilds the window from the entries and writes edits straight back.
 * Draw also stores whether ImGui wants the mouse, which HandleEvent applies to the pointer events
 * that follow.
 */
#include "engine/app/DebugPanel.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <string>

#include "engine/services/DebugOptions.h"

namespace engine {

DebugPanel::DebugPanel(SDL_Window* window, SDL_Renderer* renderer, DebugOptions& options) : _options(options) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 8.0f;
    ImGui::GetStyle().FrameRounding = 4.0f;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

DebugPanel::~DebugPanel() {
    // Reverse order of the constructor: both backends keep their state in the context, so it goes
    // last.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugPanel::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && event.key.repeat == 0) {
        Toggle();
        return true;
    }
    if (event.type == SDL_MULTIGESTURE && event.mgesture.numFingers >= 3) {
        // SDL reports a gesture per finger motion; a fresh three-finger touch opens or closes it.
        static Uint32 last = 0;
        // The gap runs from the latest motion, not the last toggle: events at 1000, 1016 and 1400
        // ms toggle once, and the next toggle needs over 500 ms without one.
        if (event.mgesture.timestamp - last > 500) Toggle();
        last = event.mgesture.timestamp;
        return true;
    }
    if (!_open) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const bool pointer = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                         event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (pointer && _wantsMouse) || (keys && ImGui::GetIO().WantCaptureKeyboard);
}

void DebugPanel::Draw() {
    if (!_open) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 0), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug options", &_open)) {
        std::string category;
        bool sectionOpen = false;
        // The list is sorted by category; copy the ids first since an action may change it.
        for (size_t i = 0; i < _options.Entries().size(); ++i) {
            // A copy, with the size read again on each pass, so an action that changes the list
            // leaves neither a dangling entry nor a stale bound.
            const DebugEntry entry = _options.Entries()[i];
            if (entry.category != category) {
                category = entry.category;
                sectionOpen = ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
            }
            if (!sectionOpen) continue;
            // Entries that share a name would otherwise share one ImGui widget identity.
            ImGui::PushID(entry.id);
            if (entry.kind == DebugEntryKind::Action) {
                if (ImGui::Button(entry.name.c_str(), ImVec2(-1, 0))) _options.InvokeAction(entry.id);
            } else {
                float value = entry.getter ? entry.getter() : 0.0f;
                if (ImGui::InputFloat(entry.name.c_str(), &value, 0.1f, 1.0f, "%.2f")) _options.SetFloat(entry.id, value);
            }
            ImGui::PopID();
        }
        if (_options.Entries().empty()) ImGui::TextDisabled("No options registered.");
    }
    // Needed even when Begin returns false for a collapsed window.
    ImGui::End();
    _wantsMouse = ImGui::GetIO().WantCaptureMouse;
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
