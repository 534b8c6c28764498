/*
 * Registers the subcommands by calling their add functions one after another; a command without a
 * call here is unknown to tavix.
 */
#include "commands.h"

namespace tavix::cli {

// In the order --help lists them.
void add_all_commands(CommandLine& line) {
  add_new_command(line);
  add_build_command(line);
  add_run_command(line);
  add_watch_command(line);
  add_pack_command(line);
  add_bundle_command(line);
  add_info_command(line);
  add_shot_command(line);
  add_record_command(line);
  add_play_command(line);
  add_test_command(line);
  add_trace_command(line);
  add_doctor_command(line);
}

}  // namespace tavix::cli
