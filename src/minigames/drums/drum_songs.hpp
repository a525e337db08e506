#pragma once
// The drum lessons' songs as data: for each note the drum (1 to 5) and the
// wait in seconds before the next note while the game plays it, and the sound
// each drum makes in that song. The lesson logic takes any song whose two
// lists have the same length and at least four notes.
#include <array>
#include <string>
#include <vector>

struct DrumSong {
    static constexpr int kDrums = 5;

    std::vector<int> notes;        // drums 1 to 5
    std::vector<double> waits;     // seconds from each note to the next
    std::array<std::string, kDrums> sounds;   // the sound of drum k at index k - 1

    // Lesson k plays the first k + 2 notes; the last lesson is the song
    // without its last note.
    int lessonCount() const { return static_cast<int>(notes.size()) - 3; }
    const std::string& soundOf(int drum) const { return sounds.at(static_cast<size_t>(drum - 1)); }
    // Empty when the song can be played, else what is wrong with it.
    std::string problem() const;
};

namespace DrumSongs {
// The two songs of the game: song 0 (62 notes) and song 1 (59 notes, whose
// drum 4 is the bongo "Sound6").
const std::array<DrumSong, 2>& builtIn();
}  // namespace DrumSongs
