// What the window forgets when it loses the keyboard focus.
#pragma once

#include <tavix/tavix.h>

namespace qorven::window {

// Keys and buttons held when the focus went read as released at the next
// poll (their releases go to another window), and the next mouse message
// only sets the position.
void focus_lost(tavix_api& api);

}  // namespace qorven::window
