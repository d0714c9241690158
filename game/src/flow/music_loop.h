#pragma once

#include <string>

// A looped piece of music a game state plays while it is shown: a sound
// resource of the music group (the player's music volume), held from start
// to stop.
class MusicLoop {
public:
    MusicLoop() = default;
    ~MusicLoop() { stop(); }
    MusicLoop(const MusicLoop&) = delete;
    MusicLoop& operator=(const MusicLoop&) = delete;

    // Stops what plays, takes the named music (registered looped in group 1
    // when no one holds it yet) and starts it; logs "Music started: <name>"
    // once it plays. Without a sound manager or device nothing plays.
    void play(const std::string& name);
    // Stops the music and gives its resource back.
    void stop();
    // The volume of the playing music (1 as started).
    void setVolume(float volume);
    bool isPlaying() const { return mHandle != 0; }

private:
    int mResource = 0;
    int mHandle = 0;
};
