#include "minigames/drums/drum_songs.hpp"

#include <cmath>

#include "audio/sound_names.hpp"

std::string DrumSong::problem() const {
    if (notes.size() != waits.size())
        return std::to_string(notes.size()) + " notes but " + std::to_string(waits.size()) + " waits";
    if (notes.size() < 4) return "fewer than 4 notes, so no lesson";
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] < 1 || notes[i] > kDrums) return "note " + std::to_string(i) + " is drum " + std::to_string(notes[i]);
        if (!std::isfinite(waits[i]) || waits[i] < 0) return "note " + std::to_string(i) + " has no usable wait";
    }
    for (const std::string& s : sounds)
        if (s.empty()) return "a drum has no sound";
    return {};
}

namespace {

// A song is written phrase by phrase, each phrase a few bars at two beats a
// second (0.5 s a beat), its last note held longer to close it.
struct Phrase {
    std::vector<int> notes;
    std::vector<double> waits;
};

// The drum sounds "Sound1".."Sound5", drum 4 making `fourth` ("Sound" + n).
std::array<std::string, DrumSong::kDrums> drums(int fourth) {
    auto d = [](int n) { return SoundNames::indexed(SoundNames::Drum, n); };
    return {d(1), d(2), d(3), d(fourth), d(5)};
}

DrumSong compose(const std::vector<Phrase>& phrases, std::array<std::string, DrumSong::kDrums> sounds) {
    DrumSong song;
    for (const Phrase& p : phrases) {
        song.notes.insert(song.notes.end(), p.notes.begin(), p.notes.end());
        song.waits.insert(song.waits.end(), p.waits.begin(), p.waits.end());
    }
    song.sounds = std::move(sounds);
    return song;
}

// Song 0, a little march: kick and snare call, the toms answer, the cymbal
// closes each phrase; it ends walking down all five drums.
DrumSong march() {
    const Phrase call{{1, 2, 1, 2, 3, 3, 4, 5}, {.5, .5, .5, .5, .25, .25, .5, 1}};
    const Phrase answer{{1, 2, 1, 2, 4, 4, 3, 5}, {.5, .5, .5, .5, .25, .25, .5, 1}};
    const Phrase toms{{3, 4, 3, 4, 2, 1, 5}, {.5, .5, .5, .5, .5, .5, 1}};
    const Phrase skip{{2, 2, 1, 2, 2, 1, 3, 4, 5}, {.25, .25, .5, .25, .25, .5, .5, .5, 1}};
    const Phrase roll{{1, 1, 2, 1, 1, 2, 3, 3, 4, 4, 5}, {.25, .25, .5, .25, .25, .5, .25, .25, .25, .25, 1}};
    const Phrase stairs{{1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 1}, {.5, .5, .5, .5, .75, .25, .5, .5, .5, .5, 1}};
    return compose({call, answer, toms, call, skip, roll, stairs}, drums(4));
}

// Song 1, a bouncy dance on the bongo (drum 4): kick, two quick bongos,
// snare; a call and answer on the toms; a bongo solo; a long last cymbal.
DrumSong dance() {
    const Phrase bounce{{1, 4, 4, 2, 1, 4, 4, 2, 5}, {.5, .25, .25, .5, .5, .25, .25, .5, 1}};
    const Phrase bounceUp{{1, 4, 4, 2, 1, 4, 4, 3, 5}, {.5, .25, .25, .5, .5, .25, .25, .5, 1}};
    const Phrase ask{{3, 2, 3, 2, 4, 4, 1, 5}, {.5, .5, .5, .5, .25, .25, .5, 1}};
    const Phrase reply{{3, 2, 3, 2, 1, 1, 5}, {.5, .5, .5, .5, .5, .5, 1}};
    const Phrase solo{{4, 4, 4, 2, 4, 4, 4, 2, 3, 1}, {.25, .25, .5, .5, .25, .25, .5, .5, .5, .5}};
    const Phrase soloEnd{{4, 4, 2, 4, 4, 2, 3, 5}, {.25, .25, .5, .25, .25, .5, 1, 1}};
    const Phrase finale{{1, 4, 4, 2, 1, 2, 3, 5}, {.5, .25, .25, .5, .5, .5, .5, 1.5}};
    return compose({bounce, bounceUp, ask, reply, solo, soloEnd, finale},
                   drums(6));
}

}  // namespace

const std::array<DrumSong, 2>& DrumSongs::builtIn() {
    static const std::array<DrumSong, 2> songs = {march(), dance()};
    return songs;
}
