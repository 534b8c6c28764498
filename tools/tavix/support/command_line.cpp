/*
 * Turns the words typed after tavix into one subcommand's action and its exit status. Subcommands
 * are registered through add before run is called. There, a first word that names no command or
 * option is turned away, the words meant for another program are cut off, and CLI11 parses the
 * rest. The words cut off wait in passed_on_, filled before the action starts, so that the action
 * can read them.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <tavix/tavix.h>

#include "failure.h"

namespace tavix::cli {
namespace {

// CLI11's status for a usage error; a failed action is 1, so that scripts
// can tell the two apart.
constexpr int kUsageStatus = 2;

// Whether the word after this one is its value. A word with = already carries its value, a flag
// expects no items, and an option the command does not know counts as taking none.
bool takes_value(CLI::App* command, const std::string& word) {
  if (!word.starts_with("-") || word.find('=') != std::string::npos)
    return false;
  const CLI::Option* option = command->get_option_no_throw(word);
  return option != nullptr && option->get_items_expected_min() > 0;
}

// CLI11 (2.1) lists unexpected words last first; these are in the order typed.
std::string unexpected_words(const CLI::App& app) {
  std::vector<std::string> words = app.remaining(true);
  std::string line = words.size() > 1 ? "The following arguments were not expected:"
                                      : "The following argument was not expected:";
  for (const std::string& word : words)
    line += " " + word;
  return line;
}

// Levenshtein distance: how many letters to insert, remove or change.
size_t edit_distance(const std::string& from, const std::string& to) {
  // One row of the table is enough: before each pass, row[column] is the distance from the first
  // line - 1 letters of from to the first column letters of to. "rnu" to "run" gives 2, since
  // swapped letters count as two changes.
  std::vector<size_t> row(to.size() + 1);
  for (size_t column = 0; column <= to.size(); ++column)
    row[column] = column;
  for (size_t line = 1; line <= from.size(); ++line) {
    size_t diagonal = row[0];
    row[0] = line;
    for (size_t column = 1; column <= to.size(); ++column) {
      // Kept before it is overwritten: the next column needs it as its diagonal.
      size_t above = row[column];
      row[column] = std::min(
          {above + 1, row[column - 1] + 1, diagonal + (from[line - 1] == to[column - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[to.size()];
}

}  // namespace

CommandLine::CommandLine() : app_("tavix: create, build, run, pack and ship TAVIX applications") {
  // Exactly one subcommand, so tavix alone is a parse error and ends in usage_error with no words.
  app_.require_subcommand(1);
  app_.name("tavix");
  app_.set_version_flag("--version", "tavix " TAVIX_SDK_VERSION ", API level " +
                                         std::to_string(TAVIX_API_LEVEL) + " (a table of " +
                                         std::to_string(TAVIX_API_SIZE) + " bytes)");
}

CLI::App* CommandLine::add(const std::string& name, const std::string& description,
                           std::function<int()> action, PassOn pass_on) {
  CLI::App* command = app_.add_subcommand(name, description);
  // The key stays valid as long as app_, which owns the subcommand.
  commands_[command] = Command{std::move(action), pass_on};
  return command;
}

CLI::App* CommandLine::find_command(const std::string& word) const {
  for (const auto& [command, entry] : commands_)
    if (command->check_name(word))
      return command;
  return nullptr;
}

// A command a typing slip away from word (two letters at most, fewer than
// it has), or "".
std::string CommandLine::nearest_command(const std::string& word) const {
  std::string nearest;
  // The comparison below is strict, so this is one more than the distance allowed: "rn" may be one
  // edit away, and a one-letter word gets no suggestion.
  size_t best = std::min<size_t>(3, word.size());
  for (const auto& [command, entry] : commands_) {
    size_t distance = edit_distance(word, command->get_name());
    if (distance < best) {
      best = distance;
      nearest = command->get_name();
    }
  }
  return nearest;
}

// Takes the passed-on words off the end of the command line, before CLI11
// sees them (it would read their options as its own).
std::vector<std::string> CommandLine::split_passed_on(std::vector<std::string> words) {
  CLI::App* command = words.empty() ? nullptr : find_command(words[0]);
  if (command == nullptr || commands_[command].pass_on == PassOn::kNothing)
    return words;
  const bool after_dash = commands_[command].pass_on == PassOn::kAfterDoubleDash;
  // For `run --size 3 app -v`, where --size takes a value, 3 is stepped over, app ends the
  // command's own words and -v is passed on. With no such end, CLI11 gets all the words.
  for (size_t index = 1; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (after_dash ? word == "--" : !word.starts_with("-")) {
      // The -- is dropped from both lists, while APP stays with the command's own words for CLI11
      // to parse.
      size_t own_end = after_dash ? index : index + 1;
      passed_on_.assign(words.begin() + static_cast<std::ptrdiff_t>(index + 1), words.end());
      words.resize(own_end);
      break;
    }
    // Steps over the option's value, which would otherwise be taken for APP or for the -- that
    // ends the command's own words.
    if (takes_value(command, word))
      ++index;
  }
  return words;
}

int CommandLine::run(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  // CLI11 would report a mistyped command, or an unknown option before
  // the command, as a missing command.
  if (!words.empty() && !words[0].starts_with("-") && find_command(words[0]) == nullptr) {
    std::string nearest = nearest_command(words[0]);
    // The temporary string behind c_str() lives until the whole fprintf call is done.
    std::fprintf(stderr, "tavix: no command %s%s (see tavix --help)\n", words[0].c_str(),
                 nearest.empty() ? "" : (": did you mean " + nearest + "?").c_str());
    return kUsageStatus;
  }
  if (!words.empty() && words[0].starts_with("-") &&
      app_.get_option_no_throw(words[0]) == nullptr) {
    std::fprintf(stderr, "tavix: no option %s (see tavix --help)\n", words[0].c_str());
    return kUsageStatus;
  }
  words = split_passed_on(std::move(words));
  // CLI11 reads a reversed list, last word first.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    // Help and version requests arrive as exceptions too. They and ExtrasError derive from
    // ParseError, so the handler for that must stay last.
    app_.parse(reversed);
  } catch (const CLI::CallForHelp& help) {
    return app_.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app_.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app_.exit(version);
  } catch (const CLI::ExtrasError&) {
    return usage_error(words, unexpected_words(app_));
  } catch (const CLI::ParseError& error) {
    return usage_error(words, error.what());
  }
  for (const auto& [command, entry] : commands_)
    if (command->parsed())
      return run_action(command);
  return kUsageStatus;
}

int CommandLine::usage_error(const std::vector<std::string>& words, const std::string& what) const {
  // The first word can be an option of tavix itself or absent; only a known command has a help
  // page of its own to point to.
  std::string help = words.empty() || find_command(words[0]) == nullptr
                         ? "tavix --help"
                         : "tavix " + words[0] + " --help";
  std::fprintf(stderr, "tavix: %s (see %s)\n", what.c_str(), help.c_str());
  return kUsageStatus;
}

int CommandLine::run_action(CLI::App* chosen) {
  try {
    // Failure is caught before std::exception, its base, or its own exit status would be lost and
    // become 1.
    return commands_[chosen].action();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "tavix %s: %s\n", chosen->get_name().c_str(), failure.what());
    return failure.exit_status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavix %s: %s\n", chosen->get_name().c_str(), error.what());
    return 1;
  }
}

}  // namespace tavix::cli
