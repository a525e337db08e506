#pragma once
// The hub's overlays: the horse's need bubble, the hub menu with the settings
// panel slide and its five entries, the about, tutorial and exit panels, the
// keys, and what happens when the game goes to the background and back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/scheduler.hpp"
#include "engine/signal.hpp"

namespace eng {
class Clip;
class Node;
class Runtime;
struct KeyEvent;
struct PointerEvent;
}  // namespace eng

class MainClass;

// Click handlers on named nodes of a timeline whose nodes come and go with its
// frames: refresh() connects each handler to the node now found at its path,
// once per node. The handlers run only while `owner` is open; the wiring
// belongs to the owner's object and its connections end with it.
class Wiring {
public:
    using Handler = std::function<void(eng::PointerEvent&)>;
    // A panel tells its entries by the child hit: `parts` names them, for
    // the keyboard's focus ring (see Node::focusParts).
    void add(std::string path, Handler handler, std::vector<std::string> parts = {});
    void refresh(const eng::Node& root, const eng::Scope& owner);
    void clear() { wires_.clear(); }

private:
    struct Wire {
        std::string path;
        Handler handler;
        std::vector<std::string> parts;
        std::weak_ptr<eng::Node> node;
        eng::Connection conn;
    };
    std::vector<Wire> wires_;
};

// Shows the exit panel with the focus ring on its "yes"; false when there is none.
bool openExitPanel(eng::Runtime& rt);

// The child of `container` that holds `target` (or is it), else nullptr: the
// entry of a panel that was pressed, whatever part of its picture was hit.
eng::Node* childHolding(eng::Node* target, const eng::Node* container);

// The hub menu, bound to "settingsButton" (the hub attaches it when the node
// appears; the art may also give the clip the linkage "HubMenu"). Its
// "button" slides the settings panel in and out; on frame 7 its entries
// "about", "more", "how2play", "rate" and "exit" open their panels.
class HubMenu : public eng::Behaviour {
public:
    HubMenu(eng::Runtime& rt, eng::Clip& clip);

    static constexpr double kPanelOut = 350;    // the settings panel shown
    static constexpr double kPanelAway = -800;  // put away
    static constexpr double kSlideSeconds = 0.3;

    // A press on "button".
    void pressButton();
    // Closes the menu and slides the settings panel away (also used by the
    // settings panel after it opened an outside link).
    void closeSettings();
    // A press on an entry of the open menu.
    void pressEntry(const std::string& entry);
    // The menu leaves the timeline (a screen without the hub menu): the
    // settings panel is put away at once, so the menu, which comes back
    // closed, and the panel stay together.
    void onRetire() override;

private:
    eng::Node* root() const;
    eng::Node* sibling(const char* name) const;
    void showHubButtons(bool on);
};

// The rest of the overlays, owned by the hub for the whole run.
class HubOverlays {
public:
    HubOverlays(eng::Runtime& rt, MainClass& hub);
    ~HubOverlays();
    HubOverlays(const HubOverlays&) = delete;
    HubOverlays& operator=(const HubOverlays&) = delete;

    // Connects the panels' buttons, the keys and the application's life.
    void wire(Wiring& wiring, eng::Scope& scope);

    // Need bubble: the first row of the table that holds picks its frame
    // (none: no bubble); visible only while the horse is awake on the
    // brushing, cleaning or sleeping screen.
    void handleBula();
    void hideBula();
    // The frame the need bubble should show for the current game state, 0 when none.
    static int bulaFrame();
    bool showBula = false;

    // Opens the tutorial panel by itself once per start when tutorialCheck is set.
    void tutorialCheckOnEntry();
    void showExitPanel();

    // Application life.
    void onKeyDown(eng::KeyEvent& ev);
    void deactivated();
    void activated();
    std::unique_ptr<eng::Timer> exitTimer;
    static constexpr int kExitSeconds = 59;

private:
    eng::Node* root() const;
    void pressTutorialPanel(eng::PointerEvent& ev);
    void pressAbout(eng::PointerEvent& ev);
    void pressExitPanel(eng::PointerEvent& ev);
    void pressBula(eng::PointerEvent& ev);

    eng::Runtime& rt_;
    MainClass& hub_;
    eng::Scope scope_;
    eng::Connection exitDone_;
};
