// The subcommands of tavix, one file each. Each adds itself to the command
// line; add_all_commands (commands.cpp) is the one list of them.
#ifndef TAVIX_TOOLS_TAVIX_COMMANDS_H
#define TAVIX_TOOLS_TAVIX_COMMANDS_H

#include "command_line.h"

namespace tavix::cli {

void add_new_command(CommandLine& line);
void add_build_command(CommandLine& line);
void add_run_command(CommandLine& line);
void add_watch_command(CommandLine& line);
void add_pack_command(CommandLine& line);
void add_bundle_command(CommandLine& line);
void add_info_command(CommandLine& line);
void add_shot_command(CommandLine& line);
void add_record_command(CommandLine& line);
void add_play_command(CommandLine& line);
void add_test_command(CommandLine& line);
void add_trace_command(CommandLine& line);
void add_doctor_command(CommandLine& line);

void add_all_commands(CommandLine& line);

}  // namespace tavix::cli

#endif
