#pragma once

#include <cstdint>
#include <string>

#include "board/game_field_effect.h"

// Plays a sound once its delay has run out, then finishes. Draws nothing.
class SoundEffect : public GameFieldEffect {
public:
    // name: the sound's resource name, which the board's sound observer hears.
    SoundEffect(int32_t sound, float delay, const std::string& name = std::string())
        : GameFieldEffect(0), sound(sound), delay(delay), name(name) {}
    void update(float dt) override;
    void draw() override {}

    int32_t sound;
    float delay;
    std::string name;
};
