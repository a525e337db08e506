// The hub's small rules: the need number in a node name, the need bubble's
// table, the configured links and the currency counters.
#include <fstream>
#include <string>

#include "core/config.hpp"
#include "core/currency.hpp"
#include "core/main_class.hpp"
#include "core/overlays.hpp"
#include "hub_support.hpp"

namespace {

using hub_test::HubTest;

// The number may follow any prefix, as "zone_5" and "done_1" show, and the first one counts:
// "x_4_y_5" gives 4. Only 1 to 5 are needs, so "need_0", "need_6", "need_12" and names without a
// number all give 0.
TEST(HubRules, NeedNumberFromTheNodeName) {
    struct Case {
        const char* name;
        int need;
    };
    const Case cases[] = {{"need_3", 3}, {"zone_5", 5}, {"done_1", 1}, {"need_2_copy", 2}, {"need_0", 0},
                          {"need_6", 0},  {"need_", 0},  {"need", 0},   {"need_12", 0},    {"x_4_y_5", 4}};
    for (const Case& c : cases) EXPECT_EQ(MainClass::needNumber(c.name), c.need) << c.name;
}

// The rows are tried in frame order, 1 to 7. To prove that order, rows such as "clean at 40" also
// make a later need low: food is 10 there, yet frame 2 wins. A level of exactly 40 already counts
// as low and 40.01 does not, while dirt needs to be above 1. Frame 0 means that no row holds.
TEST(HubRules, NeedBubbleTableFirstRowThatHolds) {
    struct Case {
        const char* what;
        bool kkt;
        double clean, food;
        int dirt;
        double happiness, horseshoe, energy;
        int frame;
    };
    const Case cases[] = {
        {"droppings before clean", true, 10, 100, 0, 100, 100, 100, 1},
        {"clean at 40", false, 40, 10, 0, 100, 100, 100, 2},
        {"food before dirt", false, 41, 40, 3, 100, 100, 100, 3},
        {"dirt above 1", false, 100, 100, 2, 10, 100, 100, 4},
        {"happiness", false, 100, 100, 1, 40, 10, 100, 5},
        {"horseshoe", false, 100, 100, 0, 41, 40, 10, 6},
        {"energy", false, 100, 100, 0, 100, 100, 40, 7},
        {"nothing above 40 and dirt 1", false, 40.01, 40.01, 1, 40.01, 40.01, 40.01, 0},
    };
    for (const Case& c : cases) {
        // Every field is set for each row, since the values are static and would otherwise carry
        // over from the row before.
        Data::kkt = c.kkt;
        Data::clean = c.clean;
        Data::food = c.food;
        Data::dirtState = c.dirt;
        Data::happiness = c.happiness;
        Data::horseshoe = c.horseshoe;
        Data::energy = c.energy;
        EXPECT_EQ(HubOverlays::bulaFrame(), c.frame) << c.what;
    }
    // This test has no fixture to clean up after it, so it puts the shared values back itself.
    Data::resetToDefaults();
}

class Config : public HubTest {
public:
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is handed to a loader. Writing the same name again replaces the old text.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        auto p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
};

// The two files are merged key by key: tutorialURL comes from the override, while rateURL falls
// back to the shipped link. A plain value such as "x" can still be read with value(), but link()
// gives the caller's fallback for it.
TEST_F(Config, TheOverrideWinsAndOnlyWebLinksAreTaken) {
    auto shipped = write("shipped.json", R"(// comments are allowed
        {"rateURL": "https://a.example/store", "tutorialURL": "https://a.example/video", "feedURL": "x"})");
    auto local = write("local.json", R"({"tutorialURL": "http://b.example/video", "rateURL": "file:///etc/passwd"})");
    config::loadFiles(shipped, local);
    EXPECT_EQ(Data::rateURL, "https://a.example/store");  // the override's file link is refused
    EXPECT_EQ(Data::tutorialURL, "http://b.example/video");
    EXPECT_EQ(config::value("feedURL"), nlohmann::json("x"));
    EXPECT_EQ(config::link("feedURL", "https://fallback.example/"), "https://fallback.example/");
}

TEST_F(Config, BrokenOrMissingFilesKeepTheDefaults) {
    const std::string rate = Data::rateURL, tutorial = Data::tutorialURL;
    // Three kinds of bad content: text that does not parse, valid JSON that is not an object, and
    // the right keys with values that are not strings.
    for (const std::string& text : {std::string("{not json"), std::string("[1, 2]"),
                                    std::string(R"({"rateURL": 12, "tutorialURL": null})")}) {
        config::loadFiles(write("bad.json", text), dir / "absent.json");
        EXPECT_EQ(Data::rateURL, rate) << text;
        EXPECT_EQ(Data::tutorialURL, tutorial) << text;
    }
    // An empty path stands for no override at all.
    config::loadFiles(dir / "absent.json", {});
    EXPECT_EQ(Data::rateURL, rate);
}

TEST(HubRules, ShippedConfigHoldsWebLinks) {
    const std::string rate = Data::rateURL;
    config::loadFiles(config::shippedFile(), {});
    EXPECT_TRUE(eng::Links::allowed(Data::rateURL));
    EXPECT_TRUE(eng::Links::allowed(Data::tutorialURL));
    // Shows that the key is there to be read, which the two link checks alone would not tell from
    // good defaults.
    EXPECT_TRUE(config::value("rateURL").has_value());
    Data::resetToDefaults();
}

class Counters : public HubTest {
public:
    // The pulse starts stopped, so a playing "anim" later shows that a count started it. Each
    // counter holds its number twice, in "text" and "text2", and both must agree.
    void SetUp() override {
        HubTest::SetUp();
        art(R"({"symbols": {
          "label": {"kind": "text", "text": "0"},
          "pulse": {"frames": 5, "autoplay": false, "actions": {"5": "stop"}},
          "counter": {"frames": 1, "children": [{"symbol": "label", "name": "text2"},
                                                {"symbol": "label", "name": "text"},
                                                {"symbol": "pulse", "name": "anim"}]},
          "hub": {"frames": 1, "children": [{"symbol": "counter", "name": "coins"},
                                            {"symbol": "counter", "name": "diamonds"}]}
        }})");
        root = &onStage("hub");
    }
    std::string text(const std::string& path) { return root->requireText(path).text; }
    eng::Clip* root = nullptr;
    // Owns the running counts: closing it ends them.
    eng::Scope scope;
};

TEST_F(Counters, InstantAndAnimatedForms) {
    Data::money = 3000;
    Data::diamonds = 250;
    currency::updateMoney(*root);
    EXPECT_EQ(text("coins/text"), "3000");
    EXPECT_EQ(text("coins/text2"), "3000");
    EXPECT_EQ(text("diamonds/text"), "250");

    // 3000 -> 2990 over 0.2 s (6 frames), linear, rounded up.
    Data::money = 2990;
    // The count starts from the number in the text, still 3000 here, as Data::money already holds
    // the target.
    currency::countTo(*rt, root->require("coins"), Data::money, scope);
    EXPECT_TRUE(root->requireClip("coins/anim").isPlaying());
    frames(3);
    EXPECT_EQ(text("coins/text"), "2995");
    EXPECT_EQ(text("coins/text2"), "2995");
    // A new count during the first continues from what is shown.
    currency::countTo(*rt, root->require("coins"), 2000, scope);
    frames(3);
    EXPECT_EQ(text("coins/text"), "2498");  // 2995 - 995 / 2 = 2497.5, rounded up
    // Six frames after the second call its target stands, so the first count no longer writes
    // 2990.
    frames(3);
    EXPECT_EQ(text("coins/text"), "2000");
    EXPECT_EQ(text("coins/text2"), "2000");
}

// "lots" is read as 0, so half of the six frames gives 30 / 2 = 15.
TEST_F(Counters, ATextThatIsNoNumberCountsFromZero) {
    root->requireText("diamonds/text").text = "lots";
    currency::countTo(*rt, root->require("diamonds"), 30, scope);
    frames(3);
    EXPECT_EQ(text("diamonds/text"), "15");
    frames(3);
    EXPECT_EQ(text("diamonds/text"), "30");
}

TEST_F(Counters, TheCountEndsWithItsOwner) {
    currency::countTo(*rt, root->require("coins"), 100, scope);
    scope.close();
    // More than the six frames a count takes, so one still running would have reached 100.
    frames(10);
    EXPECT_EQ(text("coins/text"), "0");
}

}  // namespace
