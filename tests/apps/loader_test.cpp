// tavix-load on damaged copies of the example: each fault is refused with
// one line on stderr and exit code 1, and no damage makes the loader fault.
#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Runs the loader as a child process on altered copies of a working example and compares its exit
// code, stdout and stderr with what is expected. The fixture gives each test a scratch directory,
// writes the bytes there, spawns the loader and returns an Outcome. Free functions find headers,
// segments and dynamic entries inside the byte vector, so that a case can alter one precise field.
// A table pairs each alteration with its message, and two further tests sweep over truncations and
// header bytes. Children inherit this environment, which the suite sets up before the first run.
extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

// Compared with stdout in full when an altered copy still runs to exit code 0, so a run that skips
// the destructor line fails.
const char* const kExampleOutput =
    "C++ CONSTRUCTORS STL RTTI EXCEPTIONS PASS\nC++ GLOBAL DESTRUCTOR PASS\n";

// The defaults stand for a loader that could not be spawned or waited for: exited stays false and
// status -1, which match neither a refusal nor a run.
struct Outcome {
  bool exited = false;
  int status = -1;  // exit code, or the signal that ended the loader
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, with no error raised here.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each call reads the example again, so one case's changes never reach the next.
Bytes example_bytes() {
  std::string text = read_text(TAVIX_EXAMPLE_PATH);
  return {text.begin(), text.end()};
}

class LoaderTest : public testing::Test {
 protected:
  // Set once in the test process; run_loader passes environ on, so each child sees it.
  static void SetUpTestSuite() {
    // The host's audio stays on SDL's dummy driver, as for every application test.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/tavix-load-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    // Damaged files sit beside the host library, as the example does.
    std::filesystem::create_symlink(
        std::filesystem::path(TAVIX_EXAMPLE_PATH).parent_path() / "libqorven.so",
        scratch_ + "/libqorven.so");
  }
  // Removes the link to the host library, not the library it points to.
  void TearDown() override { std::filesystem::remove_all(scratch_); }

  // Each call reuses the same path, so the file is truncated first; otherwise a short copy would
  // keep the tail of a longer one.
  std::string write_file(const Bytes& bytes) {
    std::string path = scratch_ + "/application";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is made executable and loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    chmod(path.c_str(), 0755);
    return path;
  }

  Outcome run_loader(const std::vector<std::string>& arguments) {
    std::string out_path = scratch_ + "/stdout", err_path = scratch_ + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files and not pipes, so a child that prints a lot cannot block while the
    // parent waits. O_TRUNC discards the previous run's text.
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words{TAVIX_LOADER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers refer to the strings in words, which must therefore stay unchanged until the
    // spawn; argv also needs the closing null pointer.
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    Outcome outcome;
    int spawned = posix_spawn(&child, TAVIX_LOADER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // posix_spawn returns its error number directly, so the child is waited for only when that is
    // zero.
    if (spawned != 0 || waitpid(child, &status, 0) != child)
      return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    // Read only after the wait, when the child has finished writing.
    outcome.out = read_text(out_path);
    outcome.err = read_text(err_path);
    return outcome;
  }

  Outcome load(const Bytes& bytes) { return run_loader({write_file(bytes)}); }

  // The loader either refused the file in one line or ran it through.
  void expect_refused_or_run(const Bytes& bytes, const std::string& what) {
    Outcome outcome = load(bytes);
    // This assertion returns from the helper alone; a caller's loop goes on to its next case.
    ASSERT_TRUE(outcome.exited) << what << ": ended by signal " << outcome.status;
    if (outcome.status == 0) {
      EXPECT_EQ(outcome.out, kExampleOutput) << what;
      return;
    }
    EXPECT_EQ(outcome.status, 1) << what;
    expect_one_line(outcome.err, what);
  }

  void expect_one_line(const std::string& err, const std::string& what) {
    std::string prefix = "tavix-load: " + scratch_ + "/application: ";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << what << ": " << err;
    // The first newline must also be the last character. The check for empty text is needed
    // because there find gives npos and size() - 1 wraps round to the same value.
    EXPECT_TRUE(!err.empty() && err.find('\n') == err.size() - 1) << what << ": " << err;
  }

  std::string scratch_;
};

// Views into a copy of the example, found through its own headers.
Elf64_Ehdr& header(Bytes& bytes) {
  // The reference points into the vector, so it must not be used after the bytes are reallocated,
  // and the vector must hold at least a whole ELF header.
  return *reinterpret_cast<Elf64_Ehdr*>(bytes.data());
}

// Found through e_phoff, so a case that changes that field can no longer use this or the functions
// built on it. The index is not checked.
Elf64_Phdr& segment(Bytes& bytes, size_t index) {
  return reinterpret_cast<Elf64_Phdr*>(bytes.data() + header(bytes).e_phoff)[index];
}

// Index of the nth program header of a type.
size_t segment_index(Bytes& bytes, uint32_t type, size_t nth = 0) {
  // nth drops only on a header of the right type, since && skips the decrement otherwise. With nth
  // = 1 the first match is passed over and the second returned.
  for (size_t index = 0; index < header(bytes).e_phnum; ++index)
    if (segment(bytes, index).p_type == type && nth-- == 0)
      return index;
  ADD_FAILURE() << "no program header of type " << type;
  return 0;
}

// Last in table order, which ELF also requires to be ascending address order for PT_LOAD entries.
size_t last_load(Bytes& bytes) {
  size_t last = 0;
  for (size_t index = 0; index < header(bytes).e_phnum; ++index)
    if (segment(bytes, index).p_type == PT_LOAD)
      last = index;
  return last;
}

// Turns a link-time address into a file position. With p_vaddr 0x3000 and p_offset 0x2000, address
// 0x3010 gives 0x2010. The limit is p_filesz and not p_memsz, because a zero-filled tail has no
// bytes in the file.
uint64_t file_offset(Bytes& bytes, uint64_t vaddr) {
  for (size_t index = 0; index < header(bytes).e_phnum; ++index) {
    const Elf64_Phdr& load = segment(bytes, index);
    if (load.p_type == PT_LOAD && vaddr >= load.p_vaddr && vaddr < load.p_vaddr + load.p_filesz)
      return load.p_offset + (vaddr - load.p_vaddr);
  }
  ADD_FAILURE() << "address " << vaddr << " has no file bytes";
  return 0;
}

// Returns a reference so that callers can edit the entry in place. A missing tag records a test
// failure and yields the DT_NULL terminator.
Elf64_Dyn& dynamic_entry(Bytes& bytes, int64_t tag) {
  auto* entry = reinterpret_cast<Elf64_Dyn*>(
      bytes.data() + segment(bytes, segment_index(bytes, PT_DYNAMIC)).p_offset);
  for (; entry->d_tag != DT_NULL; ++entry)
    if (entry->d_tag == tag)
      return *entry;
  ADD_FAILURE() << "no dynamic entry " << tag;
  return *entry;
}

Elf64_Rela& first_relocation(Bytes& bytes) {
  // DT_RELA holds an address, not a file position, hence the conversion.
  return *reinterpret_cast<Elf64_Rela*>(
      bytes.data() + file_offset(bytes, dynamic_entry(bytes, DT_RELA).d_un.d_ptr));
}

// Replaces a name in the dynamic string table with one of the same length.
void rename_string(Bytes& bytes, const std::string& from, const std::string& to) {
  uint64_t table = file_offset(bytes, dynamic_entry(bytes, DT_STRTAB).d_un.d_ptr);
  uint64_t size = dynamic_entry(bytes, DT_STRSZ).d_un.d_val;
  std::string strings(bytes.begin() + static_cast<long>(table),
                      bytes.begin() + static_cast<long>(table + size));
  // Including the terminator keeps a longer name that merely begins with this one from matching.
  size_t at = strings.find(std::string(from) + '\0');
  ASSERT_NE(at, std::string::npos) << from;
  // Only the characters are overwritten; the terminator, the symbol entries and the hash tables
  // stay as they were.
  std::memcpy(bytes.data() + table + at, to.data(), to.size());
}

// Makes the last segment end in a zero-filled tail of 3.5 GiB and returns the
// link-time address where its file bytes end: tables that start there look
// endless to a walk that trusts memory rather than the file.
uint64_t grow_zero_tail(Bytes& bytes) {
  Elf64_Phdr& last = segment(bytes, last_load(bytes));
  // The 64-bit operand matters: 7 << 29 is 3,758,096,384, too large for a 32-bit int.
  last.p_memsz = uint64_t{7} << 29;
  return last.p_vaddr + last.p_filesz;
}

// A GNU hash table whose header, bloom word and two buckets fill the last
// file bytes, so that its chain array lies wholly in the zero tail.
void hash_chain_into_zero_tail(Bytes& bytes) {
  uint64_t file_end = grow_zero_tail(bytes);
  // 16 bytes of header, 8 of bloom word and 8 of buckets make 32, so the chain array starts
  // exactly at file_end.
  uint64_t table = file_end - 32;
  // In order: two buckets, first hashed symbol 1, one bloom word, bloom shift 6. The bloom word of
  // all ones lets any name through, and both buckets start at symbol 1, whose chain word is the
  // first one past the file bytes.
  const uint32_t header_words[] = {2, 1, 1, 6};
  const uint64_t bloom = ~uint64_t{0};
  const uint32_t buckets[] = {1, 1};
  uint8_t* at = bytes.data() + file_offset(bytes, table);
  std::memcpy(at, header_words, sizeof header_words);
  std::memcpy(at + 16, &bloom, sizeof bloom);
  std::memcpy(at + 24, buckets, sizeof buckets);
  dynamic_entry(bytes, DT_GNU_HASH).d_un.d_ptr = table;
}

// At most 19 characters are written: the prefix, 16 digits and the terminator.
std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// The message is a function of the altered bytes, so segment numbers and addresses in it follow
// the example's own layout.
struct Refusal {
  const char* name;
  std::function<void(Bytes&)> damage;
  std::function<std::string(Bytes&)> message;  // of the damaged bytes
};

// Ignores the bytes, which lets it serve cases that leave no readable header, such as the empty
// file.
std::function<std::string(Bytes&)> says(std::string text) {
  return [text](Bytes&) { return text; };
}

// The index counts all program headers, not just the loadable ones.
std::string segment_says(size_t index, const char* what) {
  return "segment " + std::to_string(index) + " " + what;
}

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, says("not an ELF file")},
      {"not_elf",
       [](Bytes& b) {
         // These 7 bytes are also shorter than an ELF header, yet the expected message is about
         // the format: the magic is judged before the length. The 40-byte case keeps the magic and
         // so gets the length message.
         b.assign({'#', '!', '/', 'b', 'i', 'n', '\n'});
       },
       says("not an ELF file")},
      {"cut_in_header", [](Bytes& b) { b.resize(40); },
       says("truncated: 40 bytes, shorter than an ELF header")},
      {"32_bit", [](Bytes& b) { header(b).e_ident[EI_CLASS] = ELFCLASS32; },
       says("not a 64-bit ELF file")},
      {"big_endian", [](Bytes& b) { header(b).e_ident[EI_DATA] = ELFDATA2MSB; },
       says("not a little-endian ELF file")},
      {"wrong_machine", [](Bytes& b) { header(b).e_machine = EM_AARCH64; },
       says("built for machine 183, not x86_64")},
      {"fixed_address", [](Bytes& b) { header(b).e_type = ET_EXEC; },
       says("not a position-independent executable (ELF type 2)")},
      {"program_headers_outside", [](Bytes& b) { header(b).e_phoff = b.size() - 8; },
       says("program headers lie outside the file")},
      {"cut_in_last_segment",
       [](Bytes& b) {
         const Elf64_Phdr& last = segment(b, last_load(b));
         // Drops just the segment's final byte: with p_offset 0x3000 and p_filesz 0x200, 0x31ff
         // bytes remain. The headers survive for the message to read.
         b.resize(last.p_offset + last.p_filesz - 1);
       },
       [](Bytes& b) { return segment_says(last_load(b), "lies outside the file"); }},
      {"segment_offset_outside", [](Bytes& b) { segment(b, last_load(b)).p_offset = b.size(); },
       [](Bytes& b) { return segment_says(last_load(b), "lies outside the file"); }},
      {"file_bytes_beyond_memory",
       [](Bytes& b) {
         Elf64_Phdr& first = segment(b, segment_index(b, PT_LOAD));
         // One byte too few is the smallest breach of the rule that p_memsz covers p_filesz.
         first.p_memsz = first.p_filesz - 1;
       },
       [](Bytes& b) {
         return segment_says(segment_index(b, PT_LOAD), "has more file bytes than memory bytes");
       }},
      {"segments_overlap",
       [](Bytes& b) {
         // Index 1 picks the second loadable segment, which now starts where the first does; the
         // message names the second.
         segment(b, segment_index(b, PT_LOAD, 1)).p_vaddr =
             segment(b, segment_index(b, PT_LOAD)).p_vaddr;
       },
       [](Bytes& b) {
         return segment_says(segment_index(b, PT_LOAD, 1),
                             "overlaps the one before or is out of order");
       }},
      {"thread_local_storage",
       [](Bytes& b) { segment(b, segment_index(b, PT_GNU_STACK)).p_type = PT_TLS; },
       says("uses thread-local storage (PT_TLS), which the loader does not support")},
      {"no_pie_flag",
       [](Bytes& b) { dynamic_entry(b, DT_FLAGS_1).d_un.d_val &= ~uint64_t{DF_1_PIE}; },
       says("not a position-independent executable (no PIE flag)")},
      {"text_relocation_flag",
       [](Bytes& b) { dynamic_entry(b, DT_FLAGS).d_un.d_val |= DF_TEXTREL; },
       says("has text relocations, which the loader refuses")},
      {"relocation_into_code", [](Bytes& b) { first_relocation(b).r_offset = header(b).e_entry; },
       [](Bytes& b) {
         return "relocation at " + hex(header(b).e_entry) +
                " lies outside the writable segments (a text relocation)";
       }},
      {"unsupported_relocation",
       [](Bytes& b) {
         Elf64_Rela& relocation = first_relocation(b);
         // Keeps the symbol and swaps the type alone. R_X86_64_PC32 has the value 2, the number in
         // the message.
         relocation.r_info = ELF64_R_INFO(ELF64_R_SYM(relocation.r_info), R_X86_64_PC32);
       },
       [](Bytes& b) {
         return "unsupported relocation type 2 at " + hex(first_relocation(b).r_offset);
       }},
      {"no_gnu_hash", [](Bytes& b) { dynamic_entry(b, DT_GNU_HASH).d_tag = DT_DEBUG; },
       says("no GNU hash table")},
      {"needs_another_library", [](Bytes& b) { rename_string(b, "libqorven.so", "libqorvex.so"); },
       says("needs libqorvex.so; only libqorven.so is provided")},
      {"no_entry", [](Bytes& b) { rename_string(b, "tavix_elf_entry", "tavix_elf_entrx"); },
       says("does not export tavix_elf_entry")},
      {"import_not_in_host", [](Bytes& b) { rename_string(b, "TavixRun", "TavixRum"); },
       says("undefined symbol TavixRum, which the host does not export")},
      // Walks over tables are bounded by the file before they start.
      {"hash_chain_into_zero_tail", hash_chain_into_zero_tail,
       says("GNU hash chain runs past the file bytes")},
      {"relocations_into_zero_tail",
       [](Bytes& b) {
         dynamic_entry(b, DT_RELA).d_un.d_ptr = grow_zero_tail(b);
         // At 24 bytes an entry this is 2.4 billion bytes, which fits in the 3.5 GiB tail, so only
         // a check against the file bytes can refuse it.
         dynamic_entry(b, DT_RELASZ).d_un.d_val = uint64_t{100'000'000} * sizeof(Elf64_Rela);
       },
       says("relocation table lies outside the file bytes")},
      {"dynamic_section_beyond_file",
       [](Bytes& b) {
         Elf64_Phdr& dynamic = segment(b, segment_index(b, PT_DYNAMIC));
         // The segment starts after offset 0, so a length equal to the whole file must run past
         // its end.
         dynamic.p_filesz = b.size();
       },
       says("dynamic section lies outside the file bytes")},
  };
  return cases;
}

TEST_F(LoaderTest, RefusesEachFaultInOneLine) {
  for (const Refusal& refusal : refusals()) {
    Bytes bytes = example_bytes();
    refusal.damage(bytes);
    // Has to follow the damage, since several messages read the altered fields.
    std::string message = refusal.message(bytes);
    Outcome outcome = load(bytes);
    EXPECT_TRUE(outcome.exited) << refusal.name;
    EXPECT_EQ(outcome.status, 1) << refusal.name;
    EXPECT_EQ(outcome.out, "") << refusal.name;
    EXPECT_EQ(outcome.err, "tavix-load: " + scratch_ + "/application: " + message + "\n")
        << refusal.name;
  }
}

TEST_F(LoaderTest, RefusesWhatIsNoFileOrNoHost) {
  Outcome directory = run_loader({scratch_});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "tavix-load: " + scratch_ + ": not a regular file\n");

  std::string application = write_file(example_bytes());
  // The application is an intact copy, so the missing host is the only reason to refuse it.
  Outcome no_host = run_loader({"--host", scratch_ + "/missing.so", application});
  EXPECT_EQ(no_host.status, 1);
  expect_one_line(no_host.err, "missing host");
  EXPECT_NE(no_host.err.find("cannot load the host library: "), std::string::npos) << no_host.err;
}

// Every cut inside the headers, then cuts spread over the segments' bytes:
// all refused, since every segment's file bytes are needed. Cuts past them
// (section headers only) may still run.
TEST_F(LoaderTest, TruncatedCopiesNeverFault) {
  Bytes example = example_bytes();
  uint64_t headers_end = header(example).e_phoff + header(example).e_phnum * sizeof(Elf64_Phdr);
  const Elf64_Phdr& last = segment(example, last_load(example));
  uint64_t data_end = last.p_offset + last.p_filesz;
  std::vector<uint64_t> lengths;
  // Steps of one byte up to 128, then of seven. If the headers ended at 792, this would give 128 +
  // 95 = 223 lengths.
  for (uint64_t length = 0; length < headers_end; length += length < 128 ? 1 : 7)
    lengths.push_back(length);
  for (uint64_t step = 0; step < 64; ++step)
    lengths.push_back(headers_end + (data_end - headers_end) * step / 64);
  // The longest cut that still loses a needed byte.
  lengths.push_back(data_end - 1);
  for (uint64_t length : lengths) {
    Bytes cut(example.begin(), example.begin() + static_cast<long>(length));
    Outcome outcome = load(cut);
    std::string what = "cut at " + std::to_string(length);
    ASSERT_TRUE(outcome.exited) << what << ": ended by signal " << outcome.status;
    EXPECT_EQ(outcome.status, 1) << what;
    expect_one_line(outcome.err, what);
  }
  for (uint64_t length : {data_end, static_cast<uint64_t>(example.size() - 1)})
    expect_refused_or_run(Bytes(example.begin(), example.begin() + static_cast<long>(length)),
                          "cut at " + std::to_string(length));
}

// Each byte of the ELF header flipped in turn, and set to 0x80.
TEST_F(LoaderTest, DamagedHeaderBytesNeverFault) {
  Bytes example = example_bytes();
  for (size_t offset = 0; offset < sizeof(Elf64_Ehdr); ++offset) {
    // Flipping all eight bits always changes the byte. Setting 0x80 may not, and the two can
    // coincide: the first magic byte, 0x7F, flips to 0x80. An unchanged copy simply runs, which
    // the check accepts.
    for (uint8_t value : {static_cast<uint8_t>(example[offset] ^ 0xFF), uint8_t{0x80}}) {
      Bytes damaged = example;
      damaged[offset] = value;
      expect_refused_or_run(damaged,
                            "byte " + std::to_string(offset) + " = " + std::to_string(value));
    }
  }
}

}  // namespace
