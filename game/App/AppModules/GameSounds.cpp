/*
 * Gives game code one way to ask for sounds without holding a reference to a component. One-shots
 * go through a file-level slot that OnEnable fills and OnDisable empties, while progress sounds
 * search the scenes for an AudioManager on each call. Economy requests arrive as events and join
 * the same PlayClip path as direct calls, so the delivery limit applies to both.
 */
#include "App/AppModules/GameSounds.h"

#include "App/AppModules/AudioManager.h"
#include "Game/Managers/EventManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/Time.h"

namespace Velt::App::Managers {

namespace {
engine::Ref<GameSounds> g_current;
}  // namespace

void GameSounds::Reflect(engine::TypeBuilder<GameSounds>& type) {
    type.Field("_audioSource", &GameSounds::_audioSource)
        .Field("_tapSound", &GameSounds::_tapSound)
        .Field("_purchaseSound", &GameSounds::_purchaseSound)
        .Field("_deliverySound", &GameSounds::_deliverySound)
        .Field("_levelUpSound", &GameSounds::_levelUpSound)
        .Field("_nukeSound", &GameSounds::_nukeSound)
        .Field("_winSound", &GameSounds::_winSound)
        .Field("_deliveryGap", &GameSounds::_deliveryGap);
}

void GameSounds::Awake() {
    // An assigned source is kept; only an empty reference is filled here.
    if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
}

void GameSounds::OnEnable() {
    // The first enabled instance keeps the slot; one enabled later does not displace it.
    if (!g_current) g_current = this;
    ::Game::Managers::EventManager::OnSpiceUpdateRequest.Subscribe(this, &GameSounds::HandleResourceRequest);
    ::Game::Managers::EventManager::OnMetalUpdateRequest.Subscribe(this, &GameSounds::HandleResourceRequest);
}

void GameSounds::OnDisable() {
    ::Game::Managers::EventManager::OnSpiceUpdateRequest.Unsubscribe(this, &GameSounds::HandleResourceRequest);
    ::Game::Managers::EventManager::OnMetalUpdateRequest.Unsubscribe(this, &GameSounds::HandleResourceRequest);
    // Only the holder empties the slot, so disabling another instance leaves the current one
    // reachable.
    if (g_current.Get() == this) g_current.Reset();
}

GameSounds* GameSounds::Current() { return g_current.Get(); }

void GameSounds::Play(GameSound sound) {
    if (GameSounds* current = Current()) current->PlayClip(sound);
}

void GameSounds::PlayProgress(int current, int total) {
    if (total <= 0) return;
    if (auto* audio = engine::FindFirstObjectOfType<AudioManager>()) audio->PlayIncreasingPitchSound(current, total);
}

void GameSounds::PlayProgressFinished() {
    if (auto* audio = engine::FindFirstObjectOfType<AudioManager>()) audio->PlayFinishSound();
}

void GameSounds::PlayClip(GameSound sound) {
    engine::AudioClip* clip = ClipFor(sound);
    // Tested before the delivery clock is touched, so a delivery that cannot be played does not
    // use up the gap.
    if (clip == nullptr || !_audioSource || !_audioSource->IsActiveAndEnabled()) return;
    if (sound == GameSound::Delivery) {
        const double now = engine::Time::UnscaledTime();
        // A dropped delivery leaves _lastDelivery alone, so a steady stream still sounds at
        // intervals. With a gap of 0.15 and one heard at 10.00, a request at 10.10 is dropped and
        // one at 10.20 plays.
        if (now - _lastDelivery < static_cast<double>(_deliveryGap)) return;
        _lastDelivery = now;
    }
    _audioSource->PlayOneShot(clip);
}

// Spending is negative and already has its own sound; a positive request is a delivery.
void GameSounds::HandleResourceRequest(int amount) {
    if (amount > 0) PlayClip(GameSound::Delivery);
}

engine::AudioClip* GameSounds::ClipFor(GameSound sound) const {
    switch (sound) {
        case GameSound::Tap: return _tapSound.Get();
        case GameSound::Purchase: return _purchaseSound.Get();
        case GameSound::Delivery: return _deliverySound.Get();
        case GameSound::LevelUp: return _levelUpSound.Get();
        case GameSound::Nuke: return _nukeSound.Get();
        case GameSound::Win: return _winSound.Get();
    }
    // Reached only by a value outside the enumerators; PlayClip treats null as nothing to play.
    return nullptr;
}

}  // namespace Velt::App::Managers

SF_REGISTER_COMPONENT(Velt::App::Managers::GameSounds, "Velt.App.Managers.GameSounds", engine::Component);
