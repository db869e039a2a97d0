/*
 * Plays progress and finish sounds through one shared audio source, so starting the finish sound
 * cuts off the rising one. Awake fills the references through TryGetDependencies, and the restart
 * handler is attached only while the module is active. The play methods do nothing without a
 * source.
 */
#include "App/AppModules/AudioManager.h"

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"

namespace Velt::App::Managers {

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& type) {
    type.Field("_gameManager", &AudioManager::_gameManager)
        .Field("_audioSource", &AudioManager::_audioSource)
        .Field("_finishSound", &AudioManager::_finishSound)
        .Field("_pitchRange", &AudioManager::_pitchRange);
}

// A reference that finds nothing stays empty, and a later call tries again.
void AudioManager::TryGetDependencies() {
    if (!_gameManager) _gameManager = GameManager::GetInstance();
    if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
}

// OnDisable must name the same object and method for the handler to be removed.
void AudioManager::OnEnable() { AppEventManager::OnLevelRestart.Subscribe(this, &AudioManager::OnLevelRestart); }

void AudioManager::OnDisable() { AppEventManager::OnLevelRestart.Unsubscribe(this, &AudioManager::OnLevelRestart); }

void AudioManager::OnLevelRestart(int /*level*/) { StopSounds(); }

void AudioManager::StopSounds() {
    if (_audioSource && _audioSource->IsPlaying()) _audioSource->Stop();
}

void AudioManager::PlayIncreasingPitchSound(int currentRange, int totalRange) {
    if (!GameManager::IsGameLaunchedFromMain() || !_audioSource) return;
    // With a range of 0.5, step 3 of 10 gives 0.5 * 3 / 10 + 0.7 = 0.85.
    const float pitch = _pitchRange * static_cast<float>(currentRange) / static_cast<float>(totalRange) + 0.7f;
    _audioSource->SetPitch(pitch);
    _audioSource->Play();
}

void AudioManager::PlayFinishSound() {
    if (!GameManager::IsGameLaunchedFromMain() || !_audioSource) return;
    _audioSource->Stop();
    // The pitch set by the last progress sound stays on the source, so it is put back before the
    // finish sound plays.
    _audioSource->SetPitch(1.0f);
    // Without a finish clip the source has still been stopped and its pitch reset.
    if (_finishSound) _audioSource->PlayOneShot(_finishSound.Get());
}

void AudioManager::MuteAllAudio(bool /*state*/) {}

}  // namespace Velt::App::Managers

using Velt::App::Managers::AudioManager;
SF_REGISTER_APP_MODULE(AudioManager, "Velt.App.Managers.AudioManager");
