#pragma once
// The story player: illustrated pages read aloud. A story clip holds pages
// "page_0".."page_N" (frame 1 the still page; played, a page turns away and,
// on its last frame, signals "playNextSound" to the story clip, or hides the
// story and signals "finished"), a "skip" button and, on the map, an "ok"
// button. Page 0 is a cover; page n from 1 on has the voice
// "Voice_<story>_<n>".
//
// The cover stands still for kCoverSeconds before it turns, long enough to be
// seen. While a voice speaks the music and ambience are ducked under it; they
// come back once no voice has followed for kDuckHoldSeconds (the next page's
// voice starts sooner, so they stay low through the page turns).
//
// While a page turns, the little loops inside it (butterflies, hearts) hold
// still, so that the renderer turns one raster of the page at rest instead
// of every layer of it; they play again when the story is reset.
//
// The hub and the map share the player and differ only in how a story ends:
// the player resets the pages first and then calls the ending it was given.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/signal.hpp"

namespace eng {
class Clip;
class Node;
class Runtime;
class SoundChannel;
struct SignalEvent;
}  // namespace eng

struct StoryEndings {
    std::function<void()> skipped;    // "skip" was pressed
    std::function<void()> finished;   // a final page signalled "finished"
    std::function<void()> ok;         // "ok" was pressed (map stories)
};

class StoryPlayer {
public:
    // Binds to `story` (its signals and its "skip" and "ok" buttons). `root`
    // is the main timeline, where the music handler lives.
    StoryPlayer(eng::Runtime& rt, eng::Node& root, eng::Clip& story, std::string storyNumber,
                StoryEndings endings);
    ~StoryPlayer();
    StoryPlayer(const StoryPlayer&) = delete;
    StoryPlayer& operator=(const StoryPlayer&) = delete;

    static constexpr double kCoverSeconds = 3.0;
    static constexpr double kDuckHoldSeconds = 1.0;

    // Shows the story, turns to the night music and plays page 0 once the
    // cover has been seen.
    void showStory();
    void playNextSound();
    void playNextPage();
    void skipStory();
    void finishStory();
    void finishStoryFromButton();

    // The story back to idle: pages at frame 1, only page 0 and 1 shown, the
    // voice stopped, the music back up, currentPage 0.
    void resetPages();
    // The music handler back to the day music (the endings use it).
    void musicToDay();

    int currentPage = 0;
    std::shared_ptr<eng::SoundChannel> voice;
    const std::string& storyNumber() const { return story_number_; }
    bool storyAlive() const { return !story_.expired(); }

private:
    eng::Clip* page(int n) const;
    void turnCover();
    // Plays `p` (its turn), holding the clips inside it still meanwhile.
    void turn(eng::Clip& p);
    void resumeHeldClips();
    void endDuck();
    void onSignal(eng::SignalEvent& ev);

    eng::Runtime& rt_;
    std::weak_ptr<eng::Node> root_;
    std::weak_ptr<eng::Node> story_;
    std::string story_number_;
    StoryEndings endings_;
    eng::Scope scope_;
    eng::Connection voiceEnd_;
    eng::Connection coverTurn_, duckEnd_;
    bool ducking_ = false;   // this player has the music ducked
    std::vector<std::weak_ptr<eng::Node>> held_;  // inner clips stopped while their page turns
};
