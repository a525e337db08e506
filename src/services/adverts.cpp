#include "services/adverts.hpp"

#include "engine/log.hpp"

Adverts::Adverts(eng::Runtime&) {
    eng::log::info("adverts: rewarded videos are not supported on this platform; none will be offered");
}
