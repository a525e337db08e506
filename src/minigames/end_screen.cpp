/*
 * Shows the coins and score of a finished run and banks the coins. Both show methods lead to
 * open(), which connects the buttons, fills in the texts, starts the panel growing and saves;
 * hide() undoes the connections and the visibility. The order in open() matters, since the save at
 * its end clears the coins it has just displayed and added to the money.
 */
#include "minigames/end_screen.hpp"

#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "minigames/ui.hpp"

EndScreen::EndScreen(eng::Runtime& rt, eng::Node& screen, eng::Scope& owner, Buttons buttons)
    : rt_(rt),
      owner_(owner),
      buttons_(std::move(buttons)),
      screen_(screen),
      panel_(screen.require("endGameMc")),
      coinsTxt_(screen.requireText("endGameMc/coinsTxt")),
      scoreTxt_(screen.requireText("endGameMc/scoreTxt")),
      replay_(screen.require("endGameMc/replayButton")),
      exit_(screen.require("endGameMc/exitButton")) {
    // The two buttons that have no effect must still be there for the art.
    screen.require("endGameMc/doubleButton");
    screen.require("endGameMc/leadersButton");
    screen_.visible = false;
}

bool EndScreen::shown() const { return screen_.visible; }

void EndScreen::show() { open(); }
void EndScreen::showFromX() { open(); }

void EndScreen::open() {
    // Emplacing destroys any scope left from an earlier opening, so a second open() does not leave
    // each button connected twice.
    listening_.emplace();
    *listening_ += replay_.onClick.connect(owner_.guard([this](eng::PointerEvent&) {
        Sounds::buttonSound();
        hide();
        if (buttons_.replay) buttons_.replay();
    }));
    *listening_ += exit_.onClick.connect(owner_.guard([this](eng::PointerEvent&) {
        Sounds::buttonSound();
        if (buttons_.exit) buttons_.exit();
    }));
    coinsTxt_.text = UI::whole(Data::coins);
    scoreTxt_.text = UI::whole(Data::score);
    panel_.scaleX = panel_.scaleY = 0;
    eng::TweenOptions grow;
    grow.delay = kGrowDelay;
    grow.ease = eng::Ease::BackOut;
    // A grow tween left from an earlier opening would otherwise drive the same scale as the new
    // one.
    rt_.scheduler.killTweensOf(&panel_);
    owner_ += rt_.scheduler.tween(panel_.shared_from_this(), kGrowSeconds,
                                  {{eng::TweenProp::ScaleX, 1}, {eng::TweenProp::ScaleY, 1}}, std::move(grow));
    screen_.visible = true;
    panel_.visible = true;
    Data::money += Data::coins;
    Data::setSharedObject();   // also sets coins back to 0
}

void EndScreen::hide() {
    stopListening();
    screen_.visible = false;
    panel_.visible = false;
}
