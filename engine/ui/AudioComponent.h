#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine::ui {

// Where widget sounds are played. The engine's audio player is used unless a test or host sets another.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Returns the sound id, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& file, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned soundId) = 0;
};

// A sound attached to a node: its file, loop flag and volume come from the layout file. Layouts give a
// widget named N a node named N + "_Audio" that carries this component under the same name.
class AudioComponent : public Component {
public:
    static AudioComponent* create(const std::string& name = "");
    ~AudioComponent() override;

    void setFile(const std::string& file) { _file = file; }
    const std::string& getFile() const { return _file; }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    void setVolume(float volume) { _volume = volume; }
    float getVolume() const { return _volume; }

    // Plays the file as a sound effect (an empty file plays nothing); returns the sound id, 0 when none.
    unsigned playEffect();
    // Stops the effect this component started last.
    void stopEffect();
    unsigned getSoundId() const { return _soundId; }

    // nullptr restores the engine's audio player.
    static void setSoundPlayer(SoundPlayer* player);
    static SoundPlayer* getSoundPlayer();

private:
    AudioComponent() = default;
    std::string _file;
    bool _loop = false;
    float _volume = 1.0f;
    unsigned _soundId = 0;
};

} // namespace engine::ui
