// The files the tavix command makes of a run: pictures read back exactly,
// animations that readers take apart frame by frame, WAV headers, files
// that are whole or absent, and the comparison of frames.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "animation_file.h"
#include "frame_compare.h"
#include "png_file.h"
#include "replace_file.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;
using tavix::media::Picture;

// Gives each test its own new folder and removes it afterwards with whatever the test left there,
// so no test finds files of another.
class Media : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "media-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in place, so it needs a writable
    // buffer, and folder_ can be set only after it has succeeded.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// The same arguments give the same picture, row by row, so pixel (x, y) lies at y * width + x. Red
// follows x and the seed, green y, blue all three, which makes a swapped axis or channel visible.
// With seed 5, the pixel at x 2, y 1 is 0xFF0A0308: red 10, green 3, blue 8.
Picture gradient(uint32_t width, uint32_t height, uint32_t seed) {
  Picture picture{width, height, {}};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      picture.pixels.push_back(0xFF000000u | ((x * seed) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 |
                               ((x + y + seed) & 0xFF));
  return picture;
}

// A file that cannot be opened gives an empty string, so a comparison with the expected bytes
// fails instead of throwing.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Media, APictureReadsBackPixelForPixel) {
  const Picture picture = gradient(61, 37, 5);
  tavix::media::write_png(folder_ / "p.png", picture);
  const Picture read = tavix::media::read_png(folder_ / "p.png");
  EXPECT_EQ(read.width, 61u);
  EXPECT_EQ(read.height, 37u);
  EXPECT_EQ(read.pixels, picture.pixels);
  // The same pixels make the same bytes: files can be compared as they are.
  EXPECT_EQ(tavix::media::encode_png(picture), file_bytes(folder_ / "p.png"));
}

TEST_F(Media, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
  const fs::path target = folder_ / "kept.png";
  tavix::media::replace_file(target, "old");
  // A folder where the file should be: the rename fails after the write.
  fs::create_directory(folder_ / "taken.png");
  fs::create_directory(folder_ / "taken.png" / "inside");
  // Two ways to fail: a parent folder that does not exist, and a name held by a folder that is not
  // empty.
  for (const fs::path& path : {folder_ / "missing" / "x.png", folder_ / "taken.png"}) {
    try {
      tavix::media::write_png(path, gradient(4, 4, 1));
      FAIL() << path;
    } catch (const tavix::media::MediaError& error) {
      // rfind with position 0 can match only at the start, so this is a prefix test. The reason
      // after the colon comes from the system and is left open.
      EXPECT_EQ(std::string(error.what()).rfind("cannot write " + path.string() + ": ", 0), 0u)
          << error.what();
    }
  }
  EXPECT_EQ(file_bytes(target), "old");
  // Only kept.png and taken.png may be there. The iterator does not descend, so "inside" is not
  // counted, and a folder "missing" made on the way would raise the count to 3.
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    ++entries;
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a passing file was left behind";
  }
  EXPECT_EQ(entries, 2u);
}

TEST_F(Media, AMissingForeignOrCutPictureIsNamed) {
  std::ofstream(folder_ / "text.png") << "not a picture";
  tavix::media::write_png(folder_ / "cut.png", gradient(61, 37, 5));
  // Half the file still begins as a proper PNG, so this case fails later in the reading than
  // text.png, whose first bytes are already wrong.
  fs::resize_file(folder_ / "cut.png", fs::file_size(folder_ / "cut.png") / 2);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"none.png",
       "cannot read " + (folder_ / "none.png").string() + ": No such file or directory"},
      {"text.png", (folder_ / "text.png").string() + ": not a PNG file, or a cut one"},
      {"cut.png", (folder_ / "cut.png").string() + ": not a PNG file, or a cut one"},
  };
  for (const auto& refused : cases) {
    try {
      tavix::media::read_png(folder_ / refused.name);
      ADD_FAILURE() << refused.name << " was read";
    } catch (const tavix::media::MediaError& error) {
      EXPECT_EQ(error.what(), refused.message);
    }
  }
}

TEST_F(Media, AnAnimatedPngShowsItsFirstFrameToPlainReadersAndCountsItsFrames) {
  auto encoder = tavix::media::animation_encoder_for(folder_ / "a.png");
  const Picture first = gradient(32, 16, 2);
  encoder->add(first, 40);
  encoder->add(gradient(32, 16, 3), 40);
  encoder->add(gradient(32, 16, 4), 40);
  const std::string bytes = encoder->finish();
  tavix::media::replace_file(folder_ / "a.png", bytes);
  EXPECT_EQ(tavix::media::read_png(folder_ / "a.png").pixels, first.pixels);
  // acTL right after IHDR: 3 frames, played for ever.
  const size_t control = bytes.find("acTL");
  ASSERT_NE(control, std::string::npos);
  // After the chunk's name come two big-endian 32-bit numbers: the frame count, 3, and the number
  // of plays, where 0 means without end. The length 8 has to be given, since a string built from
  // the bare literal would stop at its first zero byte.
  EXPECT_EQ(bytes.substr(control + 4, 8), std::string("\0\0\0\3\0\0\0\0", 8));
  size_t frames = 0;
  // Each frame has one fcTL chunk, the first one included, since it is also the picture that plain
  // readers show.
  for (size_t at = bytes.find("fcTL"); at != std::string::npos; at = bytes.find("fcTL", at + 1))
    ++frames;
  EXPECT_EQ(frames, 3u);
  // The encoder is chosen by the file's extension, and one without an encoder is refused here,
  // before any frame is added.
  EXPECT_THROW(encoder = tavix::media::animation_encoder_for(folder_ / "a.bmp"),
               tavix::media::MediaError);
}

TEST_F(Media, AGifKeepsFewColoursExactlyAndTheDelays) {
  // Three colours, 0x000000, 0x405060 and 0x80A0C0, fit any palette, so they must come back
  // unchanged. The largest factor is 2, so no channel carries into the next one or into the alpha.
  Picture few{8, 2, {}};
  for (uint32_t i = 0; i < 16; ++i)
    few.pixels.push_back(0xFF000000u | (i % 3) * 0x405060u);
  auto encoder = tavix::media::animation_encoder_for(folder_ / "a.gif");
  encoder->add(few, 30);
  encoder->add(gradient(8, 2, 9), 120);
  tavix::media::replace_file(folder_ / "a.gif", encoder->finish());

  int error = 0;
  GifFileType* gif = DGifOpenFileName((folder_ / "a.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  // SavedImages and ImageCount are filled by DGifSlurp; opening the file reads only its head.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_EQ(gif->ImageCount, 2);
  const SavedImage& image = gif->SavedImages[0];
  const ColorMapObject* map = image.ImageDesc.ColorMap;
  // RasterBits holds palette indices, not colours, so each pixel is looked up in the frame's own
  // colour map before it is compared.
  for (size_t i = 0; i < few.pixels.size(); ++i) {
    const GifColorType color = map->Colors[image.RasterBits[i]];
    EXPECT_EQ(0xFF000000u | uint32_t{color.Red} << 16 | uint32_t{color.Green} << 8 | color.Blue,
              few.pixels[i]);
  }
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &control), GIF_OK);
  // GIF counts delays in hundredths of a second, so the second frame's 120 ms are stored as 12.
  EXPECT_EQ(control.DelayTime, 12);
  DGifCloseFile(gif, &error);
}

TEST(WavFile, HeaderDescribesSixteenBitStereoAtTheRate) {
  // 48 bytes are 12 frames of two 16-bit samples.
  const std::string samples(48, 'x');
  const std::string wav = tavix::media::encode_wav(samples, 44100);
  ASSERT_EQ(wav.size(), 44 + samples.size());
  uint32_t rate = 0, byte_rate = 0, data_size = 0;
  uint16_t format = 0, channels = 0, bits = 0;
  // The fields are copied from their fixed places in the 44-byte header, since a cast pointer
  // might be misaligned. The file stores them little-endian, so the plain copy relies on a
  // little-endian machine.
  std::memcpy(&format, wav.data() + 20, 2);
  std::memcpy(&channels, wav.data() + 22, 2);
  std::memcpy(&rate, wav.data() + 24, 4);
  std::memcpy(&byte_rate, wav.data() + 28, 4);
  std::memcpy(&bits, wav.data() + 34, 2);
  std::memcpy(&data_size, wav.data() + 40, 4);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(format, 1);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 44100u);
  EXPECT_EQ(byte_rate, 44100u * 4);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(data_size, samples.size());
  EXPECT_EQ(wav.substr(44), samples);
}

TEST(FrameCompare, CountsTheDifferencesAndMarksThem) {
  Picture expected{4, 3, std::vector<uint32_t>(12, 0xFF102030u)};
  Picture shown = expected;
  shown.pixels[6] = 0xFF102031u;  // x 2, y 1
  // The last pixel, x 3, y 2, is the second difference. The first one reported must still be the
  // earlier pixel in row order.
  shown.pixels[11] = 0xFFFFFFFFu;
  shown.pixels[0] = 0x00102030u;  // alpha alone is no difference
  const tavix::media::FrameDifference difference = tavix::media::compare_frames(expected, shown);
  EXPECT_EQ(difference.count, 2u);
  EXPECT_EQ(difference.first_x, 2u);
  EXPECT_EQ(difference.first_y, 1u);
  // The reported colours come without their alpha byte, in line with a comparison that ignores it.
  EXPECT_EQ(difference.expected, 0x102030u);
  EXPECT_EQ(difference.shown, 0x102031u);
  const Picture marked = tavix::media::difference_picture(expected, shown);
  EXPECT_EQ(marked.pixels[6], 0xFFFF0000u);
  EXPECT_EQ(marked.pixels[11], 0xFFFF0000u);
  EXPECT_NE(marked.pixels[5], 0xFFFF0000u);
  EXPECT_EQ(tavix::media::compare_frames(expected, expected).count, 0u);
}

}  // namespace
