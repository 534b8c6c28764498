// tavix COMMAND [OPTION...]: the front door of the SDK (see commands.cpp
// for the commands, tavix --help and tavix COMMAND --help for their use).
#include "command_line.h"
#include "commands.h"

int main(int argc, char** argv) {
  tavix::cli::CommandLine line;
  tavix::cli::add_all_commands(line);
  return line.run(argc, argv);
}
