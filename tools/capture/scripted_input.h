// Input from a script instead of a window: at each poll the events due by
// then are fed through the hosts' own input rules (the shared edge and
// character state) and published into the application's table, so that
// the application sees exactly the scripted keys, characters, pointer,
// buttons and wheel, and nothing else.
#ifndef TAVIX_TOOLS_CAPTURE_SCRIPTED_INPUT_H
#define TAVIX_TOOLS_CAPTURE_SCRIPTED_INPUT_H

#include <cstdint>
#include <vector>

#include <tavix/tavix.h>

#include "input_script.h"

namespace tavix::capture {

class ScriptedInput {
 public:
  // Starts from no input at all. One at a time.
  explicit ScriptedInput(std::vector<InputEvent> events);

  // The input_poll of the poll made while the application draws `frame`:
  // every event of that frame or before not yet delivered, then publishing.
  void poll(tavix_api& table, uint64_t frame);
  // input_char: the oldest waiting scripted character, or -1.
  static int32_t next_char();

 private:
  void deliver(tavix_api& table, const InputEvent& event);

  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

}  // namespace tavix::capture

#endif
