#pragma once

// Haptic feedback: named presets played as short rumbles of the device's haptic motor.
//
// Presets and what they play (one rumble each; strength is SDL's 0..1 rumble magnitude):
//
//   preset    strength  duration   use
//   Light       0.25     20 ms     taps, purchases, upgrades, assignments
//   Medium      0.50     35 ms
//   Heavy       0.90     50 ms
//   Rigid       1.00     12 ms     a hard, very short knock
//   Success     0.60     70 ms
//   Warning     0.80    100 ms
//
// Enabled() is the player's switch (default on): when off, Play does nothing and records
// nothing. When on, every Play is recorded in Played() (the most recent MaxRecorded presets;
// tests and run reports read it) and rumbles if there is a device.
//
// The device: SDL is touched only after the window layer calls SetDeviceEnabled(true); the
// first Play after that initialises SDL's haptic subsystem and opens the first haptic device
// with rumble support. Headless runs never call it, so they never touch SDL. Failing to find
// a device is logged once (info) and leaves haptics silent. Main thread only; nothing throws.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct _SDL_Haptic;  // SDL's opaque device type, so that this header needs no SDL include

namespace engine {

enum class HapticPreset { Light, Medium, Heavy, Rigid, Success, Warning };

struct HapticPattern {
    float strength = 0.0f;          // 0..1
    std::uint32_t durationMs = 0;   // milliseconds
};

class Haptics {
public:
    static constexpr std::size_t MaxRecorded = 10000;

    Haptics() = default;
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // The rumble a preset plays (the table above).
    [[nodiscard]] static HapticPattern Pattern(HapticPreset preset);

    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // Lets Play drive a real device. Turning it off closes the device and releases SDL's
    // haptic subsystem.
    [[nodiscard]] bool DeviceEnabled() const { return _deviceEnabled; }
    void SetDeviceEnabled(bool enabled);
    // True while a haptic device is open.
    [[nodiscard]] bool HasDevice() const { return _device != nullptr; }

    void Play(HapticPreset preset);

    // The presets played while enabled, oldest first.
    [[nodiscard]] std::vector<HapticPreset> Played() const { return {_played.begin(), _played.end()}; }
    void ClearPlayed() { _played.clear(); }

private:
    enum class DeviceState { NotTried, Open, Missing };

    void OpenDevice();
    void CloseDevice();

    bool _enabled = true;
    bool _deviceEnabled = false;
    DeviceState _deviceState = DeviceState::NotTried;
    bool _subsystemStarted = false;
    _SDL_Haptic* _device = nullptr;
    std::deque<HapticPreset> _played;
};

}  // namespace engine
