/*
 * Records requested presets and plays them as rumbles through SDL when a device is allowed. Play
 * drives everything: it records first, then opens the device if none has been tried, then starts
 * the rumble. The device state makes the search happen once per enabling, and CloseDevice resets
 * it for the next.
 */
#include "engine/services/Haptics.h"

#include <SDL.h>

#include "engine/services/Log.h"

namespace engine {

Haptics::~Haptics() { CloseDevice(); }

HapticPattern Haptics::Pattern(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Light: return {0.25f, 20};
        case HapticPreset::Medium: return {0.50f, 35};
        case HapticPreset::Heavy: return {0.90f, 50};
        case HapticPreset::Rigid: return {1.00f, 12};
        case HapticPreset::Success: return {0.60f, 70};
        case HapticPreset::Warning: return {0.80f, 100};
    }
    return {};
}

void Haptics::SetDeviceEnabled(bool enabled) {
    if (_deviceEnabled == enabled) return;
    _deviceEnabled = enabled;
    if (!enabled) CloseDevice();
}

void Haptics::Play(HapticPreset preset) {
    if (!_enabled) return;
    // Drops the oldest entry at the limit, so the record stays bounded. Recording comes before the
    // device checks and so works without a device.
    if (_played.size() >= MaxRecorded) _played.pop_front();
    _played.push_back(preset);

    if (!_deviceEnabled) return;
    if (_deviceState == DeviceState::NotTried) OpenDevice();
    if (_device == nullptr) return;
    const HapticPattern pattern = Pattern(preset);
    if (SDL_HapticRumblePlay(_device, pattern.strength, pattern.durationMs) != 0) {
        Log::Warning("Haptic rumble failed: {}", SDL_GetError());
    }
}

void Haptics::OpenDevice() {
    // Set before the search so that each early exit leaves it in place. Play opens only from
    // NotTried, so a failed search is neither repeated nor logged again.
    _deviceState = DeviceState::Missing;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info("No haptics: {}", SDL_GetError());
        return;
    }
    _subsystemStarted = true;
    const int count = SDL_NumHaptics();
    for (int index = 0; index < count; ++index) {
        SDL_Haptic* device = SDL_HapticOpen(index);
        if (device == nullptr) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            _device = device;
            _deviceState = DeviceState::Open;
            return;
        }
        // A device without a working rumble is closed before the next one is tried.
        SDL_HapticClose(device);
    }
    Log::Info("No haptic device with rumble support found.");
}

void Haptics::CloseDevice() {
    if (_device != nullptr) {
        SDL_HapticClose(_device);
        _device = nullptr;
    }
    // Tracked apart from the device, because the subsystem stays started even when no device was
    // found. SDL counts starts, so each one needs exactly one matching quit.
    if (_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        _subsystemStarted = false;
    }
    // Lets a later SetDeviceEnabled(true) search again, even after a search that found nothing.
    _deviceState = DeviceState::NotTried;
}

}  // namespace engine
