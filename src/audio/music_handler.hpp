#pragma once
// The permanent "music_handler" node: music, ambience and the flies' loop.
#include <string>

#include "engine/behaviour.hpp"

class MusicHandler : public eng::Behaviour {
public:
    MusicHandler(eng::Runtime& rt, eng::Clip& clip);
    // Names of the music and ambience now playing ("" when none).
    std::string playingMusic() const;
    std::string playingAmbience() const;
};
