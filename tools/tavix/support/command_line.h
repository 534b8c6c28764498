// The tavix command line: CLI11 for the options, plus what CLI11 lacks for
// commands that run another program, whose own arguments are passed on
// untouched. Each subcommand adds itself (commands.cpp lists them all) with
// an action whose result is the exit status; a Failure or any other
// exception becomes one line on standard error.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_COMMAND_LINE_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_COMMAND_LINE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace tavix::cli {

// Where the words for the program a command runs begin.
enum class PassOn {
  kNothing,
  kAfterFirstPositional,  // `run [OPTION...] APP ARG...`: everything after APP
  kAfterDoubleDash,       // `watch [DIR] -- ARG...`: everything after --
};

class CommandLine {
 public:
  CommandLine();

  // The subcommand `name`, whose action runs once its options are parsed.
  CLI::App* add(const std::string& name, const std::string& description,
                std::function<int()> action, PassOn pass_on = PassOn::kNothing);

  // The words passed on to the program the chosen command runs.
  const std::vector<std::string>& passed_on() const { return passed_on_; }

  // Parses, runs the chosen subcommand's action and returns the exit status.
  int run(int argc, char** argv);

 private:
  struct Command {
    std::function<int()> action;
    PassOn pass_on;
  };
  CLI::App* find_command(const std::string& word) const;
  std::string nearest_command(const std::string& word) const;
  std::vector<std::string> split_passed_on(std::vector<std::string> words);
  // One line for a usage error, pointing to the command's help; its status.
  int usage_error(const std::vector<std::string>& words, const std::string& what) const;
  int run_action(CLI::App* chosen);

  CLI::App app_;
  std::map<CLI::App*, Command> commands_;
  std::vector<std::string> passed_on_;
};

}  // namespace tavix::cli

#endif
