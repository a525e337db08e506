#include "core/process_state.hpp"

#include "audio/sounds.hpp"
#include "care/feeding.hpp"
#include "core/data.hpp"
#include "core/fields.hpp"
#include "core/main_class.hpp"
#include "services/mobile.hpp"

void resetProcessState() {
    // The service first: its transfers end while the runtime it uses is there.
    Mobile::reset();
    MainClass::firstTimeInGame = false;
    MainClass::tutorialOnlyOnce = true;
    MainClass::exitPanel.reset();
    Feeding::dragging = false;
    Sounds::reset();
    Data::resetToDefaults();
    fields::restoreSoundDefaults();
}
