// The input a person gives the application in a window, as a script: after
// every poll the recorder reads what the host published and writes the
// events that make a replay publish the same.
#ifndef TAVIX_TOOLS_CAPTURE_INPUT_RECORDER_H
#define TAVIX_TOOLS_CAPTURE_INPUT_RECORDER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <tavix/tavix.h>

#include "input_script.h"

namespace tavix::capture {

class InputRecorder {
 public:
  // The events of one poll made while the application draws `frame`, from
  // the input block the host has just published.
  std::vector<InputEvent> observe(const tavix_api& block, uint64_t frame);
  // A character the application took with input_char while drawing `frame`;
  // the characters of one frame come out as one text event.
  void character(int32_t code, uint64_t frame);
  // The text event of the characters still held; none when there are none.
  std::vector<InputEvent> flush_text();

 private:
  void key_events(const tavix_api& block, uint64_t frame, std::vector<InputEvent>& out);
  void button_events(const tavix_api& block, uint64_t frame, std::vector<InputEvent>& out);

  std::array<uint8_t, 256> down_{};
  uint8_t buttons_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  std::string text_;
  uint64_t text_frame_ = 0;
};

}  // namespace tavix::capture

#endif
