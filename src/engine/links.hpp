#pragma once
// Opening links outside the game. Only http and https links are opened; any
// other link is refused and logged.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Links {
public:
    // Opens the link with the system (SDL_OpenURL) unless a test opener is set.
    // Returns false when the link was refused.
    bool open(const std::string& url);
    static bool allowed(const std::string& url);
    // Tests and headless runs record instead of opening.
    void setOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::function<void(const std::string&)> opener_;
    std::vector<std::string> opened_;
};

}  // namespace eng
