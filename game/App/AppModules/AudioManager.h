#pragma once

#include "App/AppModule.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Velt::App::Managers {

class GameManager;

// The app module with the progress sounds: one audio source that plays a rising-pitch sound
// (its own clip) and a finish sound over it. Both stay silent in a level scene opened on its
// own (GameManager::IsGameLaunchedFromMain false). Sounds stop when a level restarts
// (OnLevelRestart, subscribed while active).
class AudioManager : public Velt::App::Managers::App::AppModule<AudioManager> {
public:
    static void Reflect(engine::TypeBuilder<AudioManager>& type);

    // `_gameManager` from GameManager::GetInstance(); `_audioSource`: the one on this object.
    // Only empty references are filled.
    void TryGetDependencies() override;

    void OnLevelRestart(int level);
    // Stops the source if it is playing.
    void StopSounds();
    // Pitch = _pitchRange * currentRange / totalRange + 0.7 (0.7 to 1.2 with the constructed
    // range), then the source's clip from its start. Callers pass a positive total.
    void PlayIncreasingPitchSound(int currentRange, int totalRange);
    // Stops the source and plays the finish sound once at pitch 1.
    void PlayFinishSound();
    // Does nothing: muting belongs to the settings surfaces.
    void MuteAllAudio(bool state);

    [[nodiscard]] engine::AudioSource* Source() const { return _audioSource.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<GameManager> _gameManager;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::AudioClip> _finishSound;
    float _pitchRange = 0.5f;
};

}  // namespace Velt::App::Managers
