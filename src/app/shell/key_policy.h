#pragma once

#include <memory>
#include <string>

#include "platform/runtime.h"

namespace app {

// What the keys do in the app: the overlay in front hears a key first, and
// Esc (or a phone's back key) asks it to close through its own close path
// (and does nothing more while it slides out);
// without an overlay the screen in front hears the key (arrows turn the
// examen's pages); what neither uses, R turns the device and Esc quits.
bool handleKey(platform::Runtime& rt, const std::string& name);

// Puts the key policy in place for as long as `owner` lives.
void installKeyPolicy(platform::Runtime& rt, std::weak_ptr<void> owner);

}  // namespace app
