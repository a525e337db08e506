#pragma once
// Sound: named sounds from the asset library, a channel per play with its own
// volume, an end event delivered on the game thread, stop, a master volume.
//
// Backends:
//   makeSilentBackend()  plays nothing; each play ends after duration × loops of game time.
//   makeMixerBackend()   SDL2_mixer output; nullptr (and a log line) when no audio device opens.
//                        Sounds are converted as they play (MixerOptions), never decoded whole.
//   makeBestBackend()    the mixer if it opens, else the silent backend.
// The SoundSystem hands the sound catalogue (durations, WAV files) to its backend
// through setKnownSounds / setSoundFiles, so a backend may be made before the
// asset library is loaded.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "signal.hpp"

namespace eng {

class SoundSystem;

// A loop count that never ends (the largest int).
constexpr int kLoopForever = 2147483647;

// One play of a sound. Volumes above 1 are kept as given and clamped to 1 when rendered.
class SoundChannel : public std::enable_shared_from_this<SoundChannel> {
public:
    const std::string& sound() const { return sound_; }
    double volume() const { return volume_; }
    void setVolume(double v);
    void stop();                    // no end event for a stopped channel
    // The game starts this sound again when the play ends: the output goes on
    // into the new play from the start without a gap. (A play not started
    // again on its end event stops there, having sounded on for that moment.)
    void carryOnAtEnd();
    bool playing() const { return playing_; }
    Signal<> onComplete;            // the play reached its end (all loops done)

private:
    friend class SoundSystem;
    SoundSystem* system_ = nullptr;
    std::string sound_;
    double volume_ = 1;
    bool playing_ = true;
    int backendId_ = -1;
};

struct PlayRecord {
    std::string sound;
    double volume;
    int64_t frame;                  // runtime frame counter when it started
    int loops;
};

// Where sounds actually go. The silent backend plays nothing and reports each
// play's end after its duration in game time; the mixer backend uses SDL2_mixer.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Returns an id for the play, or -1 if it could not start. `loops`: total plays
    // (1 = once, kLoopForever = for ever). `volume` is the channel's own volume, unclamped.
    virtual int start(const std::string& sound, double volume, int loops) = 0;
    virtual void setVolume(int id, double volume) = 0;
    virtual void stop(int id) = 0;
    virtual void setMaster(double volume) = 0;
    // Ids of plays that ended since the last call (on the game thread).
    virtual std::vector<int> poll(double gameMs) = 0;
    // A play that goes on from its start at its end, for a start of the same
    // sound (once, on its end event) to take over; plays that ended so and
    // were not taken over are stopped by dropCarriedOn, after the end events.
    virtual void carryOn(int id) {}
    virtual void dropCarriedOn() {}
    // The catalogue: durations by sound name (ms) and WAV files by sound name.
    virtual void setDurations(const std::map<std::string, double>& durationsMs) {}
    virtual void setFiles(const std::map<std::string, std::filesystem::path>& files) {}
    // Bytes of sound data the backend holds in memory (samples and decoded chunks).
    virtual size_t residentBytes() const { return 0; }
};

// How the mixer holds sounds: each is converted to the device's format as it
// plays; one with more than `readFromFileAbove` bytes of samples is read from
// its file `aheadSeconds` ahead of the output, shorter ones are kept in memory.
struct MixerOptions {
    size_t readFromFileAbove = 1u << 20;
    double aheadSeconds = 2;
};

std::unique_ptr<SoundBackend> makeSilentBackend();
std::unique_ptr<SoundBackend> makeMixerBackend(MixerOptions options = {});
std::unique_ptr<SoundBackend> makeBestBackend();

class SoundSystem {
public:
    explicit SoundSystem(std::unique_ptr<SoundBackend> backend);  // nullptr: the silent backend
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Starts `sound` from its beginning. Returns nullptr (and logs) for an unknown
    // sound, and nullptr when the output has no free channel.
    std::shared_ptr<SoundChannel> play(const std::string& sound, double volume = 1, int loops = 1);
    void setMasterVolume(double v);
    double masterVolume() const { return master_; }
    void stopAll();
    // Delivers end events; the runtime calls it once per frame. A play's game time
    // is counted from the update before it started.
    // Stamps the plays that follow with this frame number (the runtime calls it as a step begins).
    void beginFrame(int64_t frame) { frame_ = frame; }
    void update(double gameMs, int64_t frame);
    bool knows(const std::string& sound) const;
    void setKnownSounds(std::map<std::string, double> durationsMs);
    void setSoundFiles(const std::map<std::string, std::filesystem::path>& files);
    const std::map<std::string, double>& knownSounds() const { return known_; }
    // Bytes of sound data held by the output, for the memory figures.
    size_t residentBytes() const { return backend_->residentBytes(); }

    // Every play since start, for tests and the scenario checks.
    const std::vector<PlayRecord>& history() const { return history_; }

private:
    friend class SoundChannel;
    std::unique_ptr<SoundBackend> backend_;
    // Every channel still playing, kept alive so that its end is always
    // delivered, as a play whose channel nobody holds still ends.
    std::map<int, std::shared_ptr<SoundChannel>> live_;
    std::map<std::string, double> known_;
    std::vector<PlayRecord> history_;
    double master_ = 1;
    int64_t frame_ = 0;
};

}  // namespace eng
