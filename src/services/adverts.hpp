#pragma once
// Rewarded adverts. This platform has no advertising network, so the service
// reports itself unavailable and the game offers no videos; the screens ask
// available() before showing an advert button.
namespace eng {
class Runtime;
}

class Adverts {
public:
    // Part of the hub's start-up: sets the service up (here: logs that
    // adverts are not supported).
    explicit Adverts(eng::Runtime& rt);
    bool available() const { return false; }
};
