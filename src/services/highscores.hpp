#pragma once
// Leaderboards. The game-services component is the platform's
// (`GameServices`); `Highscores` names the game's nine leaderboards (their
// identifiers are configuration values, "leaderboards" in config.json) and
// submits or shows scores through it, never waiting for an answer.
//
// The desktop has no online service: showing a leaderboard there opens the
// local records panel (the player's own bests) over the game. Headless runs
// install a recording fake driven by their `leaderboard` commands.
#include <functional>
#include <map>
#include <string>

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual bool signedIn() = 0;
    virtual void signIn() = 0;
    virtual void submitScore(const std::string& board, double value) = 0;
    virtual void showLeaderboard(const std::string& board) = 0;
};

// The recording fake of headless runs: settings hold across restarts, the
// counters start again at each launch.
class RecordingGameServices : public GameServices {
public:
    bool isSignedIn = false;
    int shows = 0, submits = 0, signIns = 0;
    std::map<std::string, int> showsOf;  // by identifier
    void reset() {
        shows = submits = signIns = 0;
        showsOf.clear();
    }
    bool signedIn() override { return isSignedIn; }
    void signIn() override { ++signIns; }
    void submitScore(const std::string&, double) override { ++submits; }
    void showLeaderboard(const std::string& board) override {
        ++shows;
        ++showsOf[board];
    }
};

// The desktop: "show a leaderboard" opens the local records panel through
// the opener the hub sets (nothing happens before it is set).
class DesktopGameServices : public GameServices {
public:
    std::function<void()> openRecordsPanel;
    bool signedIn() override { return false; }
    void signIn() override {}
    void submitScore(const std::string&, double) override {}
    void showLeaderboard(const std::string&) override {
        if (openRecordsPanel) openRecordsPanel();
    }
};

class Highscores {
public:
    // The leaderboards' names; each holds the configured identifier.
    static inline std::string MUSIC_FLOWERS_HS = "music_flowers";
    static inline std::string FISH_ADV_HS = "fish_adventure";
    static inline std::string JUMPING_FROG_HS = "jumping_frog";
    static inline std::string WHACK_A_MOLE_HS = "whack_a_mole";
    static inline std::string FIND_THE_COIN_HS = "find_the_coin";
    static inline std::string POP_THE_BALOON_HS = "pop_the_baloon";
    static inline std::string CUT_THE_FOOD_HS = "cut_the_food";
    static inline std::string STARS_COLLECTED_HS = "stars_collected";
    static inline std::string HIGHEST_LEVEL_HS = "highest_level";

    // Reads the identifiers from the configuration ("leaderboards": {name: id}).
    static void loadIdentifiers();
    // The constant's name for an identifier ("HIGHEST_LEVEL_HS"), "" for none.
    static std::string nameOf(const std::string& identifier);
    static std::string identifierOf(const std::string& name);

    // Signed in: submit. Otherwise sign in and submit straight after, without waiting.
    static void submitScore(const std::string& board, double value);
    static void showLeaderBoard(const std::string& board);

    static GameServices& services();
    static void install(GameServices* s);
    static DesktopGameServices& desktop();
};
