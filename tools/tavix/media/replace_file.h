// Writing a file whole or not at all: the bytes go to a neighbour with a
// passing name, which then takes the final name, so that a failed write
// never leaves a partial file under it.
#ifndef TAVIX_TOOLS_TAVIX_MEDIA_REPLACE_FILE_H
#define TAVIX_TOOLS_TAVIX_MEDIA_REPLACE_FILE_H

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tavix::media {

class MediaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws MediaError "cannot write PATH: REASON"; the neighbour is removed.
void replace_file(const std::filesystem::path& path, std::string_view bytes);
// Whether replace_file could write there now, by making and removing such a
// neighbour (a long run checks its outputs before it starts); throws
// MediaError as replace_file does.
void check_replaceable(const std::filesystem::path& path);

}  // namespace tavix::media

#endif
