/*
 * Feeds a release for codes 1 to 255 and the buttons, then unsets the motion base.
 */
#include "focus.h"

#include "host_common/input_state.h"
#include "pointer.h"

namespace qorven::window {

void focus_lost(tavix_api& api) {
  for (uint32_t code = 1; code <= 255; ++code)
    input::input_key(api, code, false);
  pointer_release_buttons(api);
  MouseKnown = 0;
}

}  // namespace qorven::window
