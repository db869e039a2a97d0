/*
 * Shows the player one short message at a time and hides it again after a countdown. The static
 * Show() finds a banner in the loaded scenes and hands the text to its Display(), which sets the
 * text and the remaining seconds; Update() runs the countdown down and clears both. An empty
 * `_shown` means nothing is on show, and Start() and Update() branch on it.
 */
#include "App/Presentation/Controllers/MessageBanner.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

void MessageBanner::Reflect(engine::TypeBuilder<MessageBanner>& type) {
    type.Field("_panel", &MessageBanner::_panel).Field("_text", &MessageBanner::_text);
}

void MessageBanner::Show(std::string text, float seconds) {
    engine::Log::Info("Message to the player: {}", text);
    if (auto* banner = engine::FindFirstObjectOfType<MessageBanner>()) banner->Display(std::move(text), seconds);
}

void MessageBanner::Display(std::string text, float seconds) {
    _shown = std::move(text);
    _remaining = seconds;
    if (_text) _text->SetText(_shown);
    if (_panel) _panel->SetActive(true);
}

void MessageBanner::Start() {
    // Show() may reach this banner before its first frame; a message already set must keep its
    // panel.
    if (_panel && _shown.empty()) _panel->SetActive(false);
    switch (engine::Engine::Current().Save().Outcome()) {
        case engine::ReadOutcome::FromBackup: Show("Save damaged: progress restored from the backup."); break;
        case engine::ReadOutcome::Lost: Show("Save damaged and no backup: a new game begins."); break;
        case engine::ReadOutcome::Clean: break;
    }
}

void MessageBanner::Update() {
    if (_shown.empty()) return;
    // Unscaled time keeps the countdown running while game time is slowed or paused.
    _remaining -= engine::Time::UnscaledDeltaTime();
    if (_remaining > 0.0f) return;
    _shown.clear();
    if (_panel) _panel->SetActive(false);
}

SF_REGISTER_COMPONENT(MessageBanner, "MessageBanner", engine::Component);
