#include "sound.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include "log.hpp"
#include "mix_limiter.hpp"

namespace eng {

namespace {

double clamp01(double v) {
    if (!(v > 0)) return 0;  // negatives and NaN are silence
    return v > 1 ? 1 : v;
}

// ---------------------------------------------------------------------------
// Silent output: keeps the game's timing without a device.

class SilentBackend final : public SoundBackend {
public:
    int start(const std::string& sound, double, int loops) override {
        auto it = durations_.find(sound);
        double length = it == durations_.end() ? 0 : std::max(0.0, it->second);
        Play p;
        p.startMs = nowMs_;
        if (loops >= kLoopForever && length > 0) p.endMs = -1;  // never ends
        else p.endMs = nowMs_ + length * std::max(1, loops);
        int id = nextId_++;
        plays_.emplace(id, p);
        return id;
    }
    void setVolume(int, double) override {}
    void stop(int id) override { plays_.erase(id); }
    void setMaster(double) override {}
    std::vector<int> poll(double gameMs) override {
        nowMs_ = gameMs;
        std::vector<int> ended;
        for (auto it = plays_.begin(); it != plays_.end();) {
            const Play& p = it->second;
            // A play of no length ends at the first poll after it started.
            bool done = p.endMs >= 0 && (gameMs >= p.endMs || p.endMs <= p.startMs);
            if (done) {
                ended.push_back(it->first);
                it = plays_.erase(it);
            } else {
                ++it;
            }
        }
        return ended;
    }
    void setDurations(const std::map<std::string, double>& durationsMs) override { durations_ = durationsMs; }

private:
    struct Play {
        double startMs = 0;
        double endMs = 0;  // -1: loops for ever
    };
    std::map<std::string, double> durations_;
    std::map<int, Play> plays_;
    double nowMs_ = 0;
    int nextId_ = 1;
};

// ---------------------------------------------------------------------------
// libasound writes every error to stderr by default: on a machine without a
// sound card that is eight "ALSA lib ..." lines at each start. Its errors go
// to the debug log instead; the backend says in one line how the output went.
// SDL loads the same shared library, so the handler set here is the one it uses.

void alsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log::debug(std::string("sound: ALSA: ") + text);
}

void routeAlsaErrorsToLog() {
    static const bool routed = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;  // no ALSA on this machine: nothing to quieten
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&alsaError);
        return set != nullptr;  // the library stays loaded for SDL's use
    }();
    (void)routed;
}

// ---------------------------------------------------------------------------
// SDL2_mixer output.
//
// The mixer runs in 32-bit float, so plays add up without clamping; a post-mix
// hook then passes the whole mix through the MixLimiter, so no combination of
// sounds clips.
//
// Mix_ChannelFinished's callback runs on the audio thread (or inside
// Mix_HaltChannel) and takes no user data, so it only records (channel,
// generation) in a locked queue that poll() drains on the game thread. The
// generation of a channel changes with every play started on it, so a late
// end event of an earlier play on a reused channel is dropped.

static_assert(kMixMaxVolume == MIX_MAX_VOLUME);

constexpr int kFirstChannels = 64;
constexpr int kMaxChannels = 256;

struct FinishedQueue {
    std::mutex mutex;
    std::vector<std::pair<int, unsigned>> events;
    std::array<std::atomic<unsigned>, kMaxChannels> generation{};
};
FinishedQueue g_finished;
std::atomic<bool> g_mixerOpen{false};  // the callback and its queue serve one backend at a time

void onChannelFinished(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    unsigned gen = g_finished.generation[channel].load();
    std::lock_guard lock(g_finished.mutex);
    g_finished.events.emplace_back(channel, gen);
}

// Sounds are played from the 16-bit samples of their files, converted to the
// device's float stereo a callback's worth at a time: a minute of music is
// 2.6 MB at 22050 Hz mono, where the decoded chunk SDL_mixer would make of it
// is 21 MB. Short sounds keep their samples in memory; long ones (music,
// ambience) are read from their files a little ahead of the output. Files in
// any other format are decoded whole as chunks.
struct WavData {
    int rate = 0, channels = 0;
    long offset = 0;        // of the first sample in the file
    size_t frames = 0;
};

// Finds the samples of a 16-bit PCM WAV file; false when it is in another format.
bool findWavData(std::FILE* f, WavData& out) {
    auto le16 = [](const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); };
    auto le32 = [](const unsigned char* p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); };
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    bool pcm16 = false;
    unsigned char hdr[8];
    while (std::fread(hdr, 1, 8, f) == 8) {
        uint32_t size = le32(hdr + 4);
        if (std::memcmp(hdr, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (std::fread(fmt, 1, 16, f) != 16) return false;
            out.channels = le16(fmt + 2);
            out.rate = int(le32(fmt + 4));
            pcm16 = le16(fmt) == 1 && le16(fmt + 14) == 16 && (out.channels == 1 || out.channels == 2) && out.rate > 0;
            if (!pcm16 || std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR) != 0) return false;
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            if (!pcm16) return false;
            out.offset = std::ftell(f);
            // A file cut short plays what it has (as SDL's loader does).
            std::fseek(f, 0, SEEK_END);
            long end = std::ftell(f);
            size_t bytes = std::min<size_t>(size, end > out.offset ? size_t(end - out.offset) : 0);
            out.frames = bytes / (2 * size_t(out.channels));
            return std::fseek(f, out.offset, SEEK_SET) == 0;
        } else if (std::fseek(f, long(size + (size & 1)), SEEK_CUR) != 0) {
            return false;
        }
    }
    return false;
}

// Host order from the file's little-endian samples.
void fromLittleEndian(int16_t* samples, size_t n) {
    if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN)
        for (size_t i = 0; i < n; ++i) samples[i] = int16_t(SDL_Swap16(uint16_t(samples[i])));
    else
        (void)samples, (void)n;
}

// A sound's samples: in memory (short sounds), or only where to read them.
struct Pcm {
    std::filesystem::path file;
    WavData data;
    std::vector<int16_t> samples;  // interleaved frames; empty when read from the file
    bool inMemory() const { return !samples.empty() || data.frames == 0; }
    size_t bytes() const { return samples.size() * sizeof(int16_t); }
};

// Sounds with more than `readFromFileAbove` bytes of samples are read from their files as they play.
std::shared_ptr<Pcm> openPcm(const std::filesystem::path& file, size_t readFromFileAbove) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->file = file;
    bool ok = findWavData(f, pcm->data);
    const size_t n = pcm->data.frames * size_t(pcm->data.channels);
    if (ok && n * sizeof(int16_t) <= readFromFileAbove) {
        pcm->samples.resize(n);
        pcm->samples.resize(std::fread(pcm->samples.data(), sizeof(int16_t), n, f) / size_t(pcm->data.channels) *
                            size_t(pcm->data.channels));
        fromLittleEndian(pcm->samples.data(), pcm->samples.size());
        pcm->data.frames = pcm->samples.size() / size_t(pcm->data.channels);
    }
    std::fclose(f);
    return ok ? pcm : nullptr;
}

// One play of a Pcm: a channel effect that writes the converted samples over
// the silent chunk the channel plays. Loops are joined inside the converter,
// so the loop point has no gap. `fill` runs on the audio thread; `finished`
// tells the game thread that the last sample has been written.
//
// A sound read from its file goes through a ring of `aheadSeconds` that the
// game thread tops up every frame (`readAhead`); the audio thread only takes
// from it. Should the game thread fall the ring's length behind, the output is silent
// until the ring fills again.
struct Stream {
    std::shared_ptr<const Pcm> pcm;
    SDL_AudioStream* convert = nullptr;
    int playsLeft = 1;              // kLoopForever: for ever
    bool flushed = false;
    std::atomic<bool> finished{false};
    // Carrying on: at its end the play goes on from the start instead of
    // stopping, so that the same sound started again on the end event joins
    // it without a gap. Each end so passed counts in `passes` (in memory) or
    // leaves its frame in `passEnds` (from the file).
    std::atomic<bool> carryOn{false};
    std::atomic<unsigned> passes{0};
    unsigned passesSeen = 0;
    std::vector<size_t> passEnds;   // game thread only
    // In memory: the next frame to convert.
    size_t at = 0;
    // From the file: the ring, frames written and taken so far, and the end.
    std::FILE* file = nullptr;
    size_t fileAt = 0;              // next frame to read from the file
    std::vector<int16_t> ring;
    size_t ringFrames = 0;
    std::atomic<size_t> written{0}, taken{0};
    std::atomic<bool> allWritten{false};

    static std::shared_ptr<Stream> open(std::shared_ptr<const Pcm> pcm, int loops, int rate, int channels,
                                        double aheadSeconds) {
        auto s = std::make_shared<Stream>();
        const WavData& d = pcm->data;
        s->convert = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(d.channels), d.rate, AUDIO_F32SYS, Uint8(channels), rate);
        if (!s->convert) return nullptr;
        s->playsLeft = std::max(1, loops);
        if (!pcm->inMemory()) {
            s->file = std::fopen(pcm->file.c_str(), "rb");
            if (!s->file || std::fseek(s->file, d.offset, SEEK_SET) != 0) {
                SDL_SetError("cannot read %s", pcm->file.c_str());
                return nullptr;
            }
            s->ringFrames = std::max<size_t>(1, size_t(aheadSeconds * d.rate));
            s->ring.resize(s->ringFrames * size_t(d.channels));
        }
        s->pcm = std::move(pcm);
        if (s->file) s->readAhead();
        return s;
    }
    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
        if (file) std::fclose(file);
    }
    size_t heldBytes() const { return ring.size() * sizeof(int16_t); }

    // Game thread: reads from the file into the free part of the ring, looping
    // back to the start of the samples as often as the play asks.
    void readAhead() {
        if (!file || allWritten) return;
        const size_t ch = size_t(pcm->data.channels);
        size_t w = written.load(std::memory_order_relaxed);
        size_t room = ringFrames - (w - taken.load(std::memory_order_acquire));
        while (room > 0) {
            if (fileAt >= pcm->data.frames) {
                if (playsLeft != kLoopForever && --playsLeft <= 0) {
                    if (!carryOn.load()) {
                        allWritten = true;
                        break;
                    }
                    playsLeft = 1;
                    passEnds.push_back(w);
                }
                fileAt = 0;
                std::fseek(file, pcm->data.offset, SEEK_SET);
            }
            size_t slot = w % ringFrames;
            size_t n = std::min({room, ringFrames - slot, pcm->data.frames - fileAt});
            size_t got = std::fread(ring.data() + slot * ch, sizeof(int16_t) * ch, n, file);
            fromLittleEndian(ring.data() + slot * ch, got * ch);
            if (got < n) {
                fileAt = pcm->data.frames;  // the file shrank under us: that is its end
            } else {
                fileAt += got;
            }
            w += got;
            room -= got;
            written.store(w, std::memory_order_release);
        }
    }

    enum class Fed { Some, Starved, End };
    // Audio thread: feeds the converter up to a window of the source.
    Fed feed() {
        constexpr size_t kWindowFrames = 2048;
        const size_t ch = size_t(pcm->data.channels);
        if (file) {
            size_t t = taken.load(std::memory_order_relaxed);
            size_t ready = written.load(std::memory_order_acquire) - t;
            if (ready == 0) {
                if (!allWritten.load()) return Fed::Starved;
                ready = written.load(std::memory_order_acquire) - t;  // written just before the end was marked
                if (ready == 0) return Fed::End;
            }
            size_t slot = t % ringFrames;
            size_t n = std::min({kWindowFrames, ready, ringFrames - slot});
            int ok = SDL_AudioStreamPut(convert, ring.data() + slot * ch, int(n * ch * sizeof(int16_t)));
            taken.store(t + n, std::memory_order_release);
            return ok == 0 ? Fed::Some : Fed::End;
        }
        const size_t frames = pcm->data.frames;
        if (at >= frames) {
            if (frames == 0) return Fed::End;
            if (playsLeft != kLoopForever && --playsLeft <= 0) {
                if (!carryOn.load()) return Fed::End;
                playsLeft = 1;
                passes.fetch_add(1);
            }
            at = 0;
        }
        size_t n = std::min(kWindowFrames, frames - at);
        const int16_t* from = pcm->samples.data() + at * ch;
        at += n;
        return SDL_AudioStreamPut(convert, from, int(n * ch * sizeof(int16_t))) == 0 ? Fed::Some : Fed::End;
    }

    static void fill(int, void* buffer, int len, void* self) {
        Stream& s = **static_cast<std::shared_ptr<Stream>*>(self);
        auto* out = static_cast<Uint8*>(buffer);
        bool starved = false;
        while (len > 0) {
            int got = SDL_AudioStreamAvailable(s.convert) > 0 ? SDL_AudioStreamGet(s.convert, out, len) : 0;
            if (got > 0) {
                out += got;
                len -= got;
                continue;
            }
            if (s.flushed || got < 0) break;
            Fed fed = s.feed();
            if (fed == Fed::Starved) {
                starved = true;
                break;
            }
            if (fed == Fed::End) {
                SDL_AudioStreamFlush(s.convert);  // the converter's last samples
                s.flushed = true;
            }
        }
        if (len > 0) {
            std::memset(out, 0, size_t(len));
            if (!starved) s.finished = true;
        }
    }
    static void release(int, void* self) { delete static_cast<std::shared_ptr<Stream>*>(self); }

    // Game thread: whether the play has passed an end it carried on over
    // (once for each such end).
    bool passedAnEnd() {
        if (file) {
            if (passEnds.empty() || taken.load(std::memory_order_acquire) < passEnds.front()) return false;
            passEnds.erase(passEnds.begin());
            return true;
        }
        if (passes.load() == passesSeen) return false;
        ++passesSeen;
        return true;
    }
};

class MixerBackend final : public SoundBackend {
public:
    static std::unique_ptr<SoundBackend> open(MixerOptions options) {
        if (g_mixerOpen.exchange(true)) {
            log::warn("sound: the audio device is already in use by another sound system");
            return nullptr;
        }
        auto backend = openDevice(options);
        if (!backend) g_mixerOpen = false;
        return backend;
    }

    static std::unique_ptr<SoundBackend> openDevice(MixerOptions options) {
        routeAlsaErrorsToLog();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warn(std::string("sound: no audio output (") + SDL_GetError() + "); the game runs without sound");
            return nullptr;
        }
        if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
            log::warn(std::string("sound: no audio device could be opened (") + Mix_GetError() +
                      "); the game runs without sound");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_F32SYS) {
            // The limiter needs the float mix; the format is asked for as fixed, so this is a fault.
            log::warn("sound: the audio device did not take the float format; the game runs without sound");
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::unique_ptr<SoundBackend>(new MixerBackend(rate, channels, options));
    }

    static void limitMix(void* limiter, Uint8* stream, int bytes) {
        auto* l = static_cast<LimitedOutput*>(limiter);
        l->limiter.process(reinterpret_cast<float*>(stream), bytes / (l->channels * int(sizeof(float))));
    }

    ~MixerBackend() override {
        Mix_ChannelFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        if (silence_) Mix_FreeChunk(silence_);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        {
            std::lock_guard lock(g_finished.mutex);
            g_finished.events.clear();
        }
        g_mixerOpen = false;
    }

    int start(const std::string& sound, double volume, int loops) override {
        // The same sound started again on the end event of a play that carried
        // on: the new play is that one, already sounding from its start.
        if (auto tail = carriedOn_.find(sound); tail != carriedOn_.end() && loops == 1) {
            Play p = std::move(tail->second);
            carriedOn_.erase(tail);
            p.stream->carryOn = false;
            p.volume = volume;
            applyVolume(p.channel, volume);
            int id = nextId_++;
            channelPlay_[p.channel] = id;
            plays_[id] = std::move(p);
            return id;
        }
        std::shared_ptr<const Pcm> pcm = silence_ ? loadPcm(sound) : nullptr;
        Mix_Chunk* chunk = pcm ? silence_ : load(sound);
        if (!chunk) return -1;
        int ch = freeChannel();
        if (ch < 0) return -1;  // every channel busy: no channel
        // The generation changes before the play begins, so any end event of an
        // earlier play on this channel that is still on its way is dropped.
        g_finished.generation[ch].fetch_add(1);
        std::shared_ptr<Stream> stream;
        if (pcm) {
            stream = Stream::open(std::move(pcm), loops, rate_, outputChannels_, options_.aheadSeconds);
            if (!stream) {
                log::warn("sound: cannot convert \"" + sound + "\": " + SDL_GetError());
                return -1;
            }
            // The effect holds the stream until the channel is done with it.
            auto held = std::make_unique<std::shared_ptr<Stream>>(stream);
            if (!Mix_RegisterEffect(ch, &Stream::fill, &Stream::release, held.get())) {
                log::warn("sound: cannot stream \"" + sound + "\": " + Mix_GetError());
                return -1;
            }
            held.release();  // Stream::release deletes it
        }
        // A stream plays over a silent chunk looped for ever, and is halted when its sound ends.
        int extra = stream || loops >= kLoopForever ? -1 : std::max(1, loops) - 1;
        applyVolume(ch, volume);
        if (Mix_PlayChannel(ch, chunk, extra) < 0) {
            log::warn("sound: cannot play \"" + sound + "\": " + Mix_GetError());
            if (stream) Mix_UnregisterAllEffects(ch);
            return -1;
        }
        int id = nextId_++;
        channelPlay_[ch] = id;
        plays_[id] = {ch, volume, std::move(stream), sound};
        return id;
    }

    void carryOn(int id) override {
        auto it = plays_.find(id);
        if (it != plays_.end() && it->second.stream) it->second.stream->carryOn = true;
    }

    void dropCarriedOn() override {
        // Not started again: the sound stops where it has got to.
        for (auto& [sound, p] : carriedOn_) Mix_HaltChannel(p.channel);
        carriedOn_.clear();
    }

    void setVolume(int id, double volume) override {
        auto it = plays_.find(id);
        if (it == plays_.end()) return;
        it->second.volume = volume;
        applyVolume(it->second.channel, volume);
    }

    void stop(int id) override {
        auto it = plays_.find(id);
        if (it == plays_.end()) return;
        int ch = it->second.channel;
        plays_.erase(it);
        channelPlay_[ch] = -1;  // its end event (now or already queued) is dropped
        Mix_HaltChannel(ch);
    }

    void setMaster(double volume) override {
        master_ = clamp01(volume);
        for (auto& [id, p] : plays_) applyVolume(p.channel, p.volume);
    }

    std::vector<int> poll(double) override {
        std::vector<int> ended;
        // Streams read ahead; those that played their last sample have their channels halted.
        for (auto it = plays_.begin(); it != plays_.end();) {
            if (it->second.stream && it->second.stream->carryOn.load() && it->second.stream->passedAnEnd()) {
                // Ended, and sounding on from its start until the end event is handled.
                ended.push_back(it->first);
                channelPlay_[it->second.channel] = -1;
                const std::string sound = it->second.sound;
                if (auto old = carriedOn_.find(sound); old != carriedOn_.end()) Mix_HaltChannel(old->second.channel);
                carriedOn_[sound] = std::move(it->second);
                it = plays_.erase(it);
                continue;
            }
            if (!it->second.stream || !it->second.stream->finished.load()) {
                if (it->second.stream) it->second.stream->readAhead();
                ++it;
                continue;
            }
            int ch = it->second.channel;
            ended.push_back(it->first);
            it = plays_.erase(it);
            channelPlay_[ch] = -1;  // the end event the halt sends is dropped
            Mix_HaltChannel(ch);
        }
        std::vector<std::pair<int, unsigned>> events;
        {
            std::lock_guard lock(g_finished.mutex);
            events.swap(g_finished.events);
        }
        for (auto [ch, gen] : events) {
            if (gen != g_finished.generation[ch].load()) continue;  // an earlier play on a reused channel
            int id = channelPlay_[ch];
            // A channel still sounding has not ended: the event was a late one of its earlier play.
            if (id >= 0 && Mix_Playing(ch)) continue;
            if (id < 0) continue;  // stopped
            channelPlay_[ch] = -1;
            plays_.erase(id);
            ended.push_back(id);
        }
        return ended;
    }

    size_t residentBytes() const override {
        std::set<const Pcm*> held;  // the set's samples, and those still playing after leaving it
        for (auto& [name, pcm] : pcmCache_) held.insert(pcm.get());
        size_t bytes = 0;
        for (auto& [id, play] : plays_) {
            if (!play.stream) continue;
            held.insert(play.stream->pcm.get());
            bytes += play.stream->heldBytes();
        }
        for (const Pcm* pcm : held) bytes += pcm->bytes();
        for (auto& [name, chunk] : chunks_)
            if (chunk) bytes += chunk->alen;
        return bytes;
    }

    void setFiles(const std::map<std::string, std::filesystem::path>& files) override {
        files_ = files;
        pcmCache_.clear();  // plays under way keep their samples
        noPcm_.clear();
    }

private:
    struct Play {
        int channel;
        double volume;
        std::shared_ptr<Stream> stream;  // null for a play of a decoded chunk
        std::string sound;
    };
    struct LimitedOutput {
        MixLimiter limiter;
        int channels;
    };

    MixerBackend(int rate, int outputChannels, MixerOptions options)
        : options_(options),
          output_(std::make_unique<LimitedOutput>(LimitedOutput{MixLimiter(rate, outputChannels), outputChannels})),
          rate_(rate), outputChannels_(outputChannels),
          silenceSamples_(size_t(kSilenceFrames) * size_t(outputChannels), 0.0f) {
        silence_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silenceSamples_.data()),
                                     Uint32(silenceSamples_.size() * sizeof(float)));
        channels_ = Mix_AllocateChannels(kFirstChannels);
        channelPlay_.fill(-1);
        Mix_ChannelFinished(&onChannelFinished);
        Mix_SetPostMix(&limitMix, output_.get());
        log::info("sound: audio device open (" + std::to_string(rate) + " Hz, " + std::to_string(outputChannels) +
                  " channels, limited mix)");
    }

    // A silent channel, growing the set (up to kMaxChannels) when every one is busy.
    int freeChannel() {
        for (int ch = 0; ch < channels_; ++ch)
            if (!Mix_Playing(ch) && channelPlay_[ch] < 0) return ch;
        if (channels_ >= kMaxChannels) return -1;
        int first = channels_;
        channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
        return channels_ > first ? first : -1;
    }

    Mix_Chunk* load(const std::string& sound) {
        auto cached = chunks_.find(sound);
        if (cached != chunks_.end()) return cached->second;
        Mix_Chunk* chunk = nullptr;
        auto file = files_.find(sound);
        if (file == files_.end()) {
            log::warn("sound: no file for \"" + sound + "\"");
        } else {
            chunk = Mix_LoadWAV(file->second.string().c_str());
            if (!chunk) log::warn("sound: cannot load " + file->second.string() + ": " + Mix_GetError());
        }
        chunks_[sound] = chunk;  // a failed load is not retried every play
        return chunk;
    }

    void applyVolume(int ch, double volume) {
        Mix_Volume(ch, mixVolume(volume, master_));
    }

    // The samples of the sounds played lately, least recently played first;
    // those not playing go once the set passes kPcmCacheBytes.
    std::shared_ptr<const Pcm> loadPcm(const std::string& sound) {
        for (auto it = pcmCache_.begin(); it != pcmCache_.end(); ++it) {
            if (it->first != sound) continue;
            auto entry = std::move(*it);
            pcmCache_.erase(it);
            pcmCache_.push_back(std::move(entry));
            return pcmCache_.back().second;
        }
        auto file = files_.find(sound);
        if (file == files_.end() || noPcm_.count(sound)) return nullptr;
        std::shared_ptr<const Pcm> pcm = openPcm(file->second, options_.readFromFileAbove);
        if (!pcm) {
            noPcm_.insert(sound);  // decoded whole as a chunk from now on
            return nullptr;
        }
        pcmCache_.emplace_back(sound, pcm);
        size_t total = 0;
        for (auto& [name, p] : pcmCache_) total += p->bytes();
        for (auto it = pcmCache_.begin(); total > kPcmCacheBytes && it != pcmCache_.end();) {
            if (it->second.use_count() > 1 || it->second == pcm) {
                ++it;
                continue;
            }
            total -= it->second->bytes();
            it = pcmCache_.erase(it);
        }
        return pcm;
    }

    static constexpr size_t kPcmCacheBytes = 4u << 20;
    static constexpr int kSilenceFrames = 1024;

    MixerOptions options_;
    std::unique_ptr<LimitedOutput> output_;   // the post-mix hook's state, read on the audio thread
    int rate_ = 0, outputChannels_ = 0;
    std::vector<float> silenceSamples_;
    Mix_Chunk* silence_ = nullptr;            // what a streamed play's channel plays
    std::vector<std::pair<std::string, std::shared_ptr<const Pcm>>> pcmCache_;
    std::set<std::string> noPcm_;
    std::map<std::string, std::filesystem::path> files_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, Play> plays_;
    std::map<std::string, Play> carriedOn_;  // ended plays sounding on, by sound, until the end events are handled
    std::array<int, kMaxChannels> channelPlay_{};
    int channels_ = kFirstChannels;
    double master_ = 1;
    int nextId_ = 1;
};

}  // namespace

std::unique_ptr<SoundBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

std::unique_ptr<SoundBackend> makeMixerBackend(MixerOptions options) { return MixerBackend::open(options); }

std::unique_ptr<SoundBackend> makeBestBackend() {
    if (auto mixer = makeMixerBackend()) return mixer;
    return makeSilentBackend();
}

// ---------------------------------------------------------------------------

void SoundChannel::setVolume(double v) {
    volume_ = v;
    if (playing_ && system_) system_->backend_->setVolume(backendId_, v);
}

void SoundChannel::carryOnAtEnd() {
    if (playing_ && system_) system_->backend_->carryOn(backendId_);
}

void SoundChannel::stop() {
    if (!playing_) return;
    playing_ = false;
    if (!system_) return;
    system_->backend_->stop(backendId_);
    system_->live_.erase(backendId_);
}

SoundSystem::SoundSystem(std::unique_ptr<SoundBackend> backend)
    : backend_(backend ? std::move(backend) : makeSilentBackend()) {}

SoundSystem::~SoundSystem() {
    // Channels held by screens may outlive the system: cut them loose.
    for (auto& [id, ch] : live_) {
        ch->system_ = nullptr;
        ch->playing_ = false;
    }
}

bool SoundSystem::knows(const std::string& sound) const { return known_.count(sound) != 0; }

void SoundSystem::setKnownSounds(std::map<std::string, double> durationsMs) {
    known_ = std::move(durationsMs);
    backend_->setDurations(known_);
}

void SoundSystem::setSoundFiles(const std::map<std::string, std::filesystem::path>& files) {
    backend_->setFiles(files);
}

std::shared_ptr<SoundChannel> SoundSystem::play(const std::string& sound, double volume, int loops) {
    if (!knows(sound)) {
        log::warn("sound: unknown sound \"" + sound + "\"");
        return nullptr;
    }
    if (loops < 1) loops = 1;
    history_.push_back({sound, volume, frame_, loops});
    int id = backend_->start(sound, volume, loops);
    if (id < 0) {
        log::debug("sound: no channel for \"" + sound + "\"");
        return nullptr;
    }
    auto ch = std::make_shared<SoundChannel>();
    ch->system_ = this;
    ch->sound_ = sound;
    ch->volume_ = volume;
    ch->backendId_ = id;
    live_[id] = ch;
    return ch;
}

void SoundSystem::setMasterVolume(double v) {
    master_ = v;
    backend_->setMaster(v);
}

void SoundSystem::stopAll() {
    auto live = live_;
    for (auto& [id, ch] : live) ch->stop();
}

void SoundSystem::update(double gameMs, int64_t frame) {
    frame_ = frame;
    for (int id : backend_->poll(gameMs)) {
        // Look each id up afresh: an earlier handler may have stopped or started channels.
        auto it = live_.find(id);
        if (it == live_.end()) continue;
        auto ch = std::move(it->second);
        live_.erase(it);
        ch->playing_ = false;
        ch->onComplete.emit();
    }
    backend_->dropCarriedOn();
}

}  // namespace eng
