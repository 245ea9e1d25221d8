/*
 * Writes WAV files into a temporary folder and reads them back, through WavFile in both directions
 * or from bytes put together by hand. The hand-built files cover what the writer does not produce:
 * float samples, extra chunks, unsupported formats and files cut short. Put16, Put32 and Tag
 * append fields in file order, so the sequence of calls in a test is the layout of its file.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"

using engine::AudioClip;
using engine::WavFile;

namespace {

class WavTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;

    void SetUp() override {
        // The test's name is part of the path, so tests in one run do not share files, and
        // TearDown can remove the whole folder.
        dir = std::filesystem::temp_directory_path() /
              ("pearlfall-wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string PathOf(const char* name) const { return (dir / name).string(); }
    void WriteBytes(const char* name, const std::vector<unsigned char>& bytes) const {
        std::ofstream f(PathOf(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<unsigned char> ReadBytes(const char* name) const {
        std::ifstream f(PathOf(name), std::ios::binary);
        // Stream buffer iterators take the bytes as they are; formatted reading would skip those
        // that look like white space.
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
};

void Put32(std::vector<unsigned char>& b, uint32_t v) {
    // Lowest byte first, as WAV requires: 44100 is 0xAC44 and is stored as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so shorter names need padding, as in "fmt "
// with its space.
void Tag(std::vector<unsigned char>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i]));
}

TEST_F(WavTest, ABankSoundSurvivesTheRoundTrip) {
    engine::SoundBank bank;
    const auto win = bank.Get("win");
    ASSERT_TRUE(WavFile::Write(PathOf("win.wav"), *win));
    const auto bytes = ReadBytes("win.wav");
    // The header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's
    // tag and size, which puts "data" at offset 36. Each sample then takes two bytes.
    ASSERT_EQ(bytes.size(), 44 + win->Samples().size() * 2);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);

    const auto back = WavFile::Read(PathOf("win.wav"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Channels(), win->Channels());
    EXPECT_EQ(back->SampleRate(), 48000);
    ASSERT_EQ(back->FrameCount(), win->FrameCount());
    float worst = 0.0f;
    for (size_t i = 0; i < win->Samples().size(); ++i)
        worst = std::max(worst, std::fabs(back->Samples()[i] - win->Samples()[i]));
    // The file holds 16-bit samples, whose steps are about 1/32768, so this allows an error of
    // roughly two steps.
    EXPECT_LT(worst, 1.0f / 16000.0f);
}

TEST_F(WavTest, LoudSamplesAreClampedNotWrapped) {
    // Values outside -1 to 1 do not fit in 16 bits; without clamping, a loud peak could come back
    // with the opposite sign.
    const AudioClip loud(1, 22050, {2.0f, -3.0f, 0.5f});
    ASSERT_TRUE(WavFile::Write(PathOf("loud.wav"), loud));
    const auto back = WavFile::Read(PathOf("loud.wav"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->SampleRate(), 22050);
    EXPECT_NEAR(back->Samples()[0], 1.0f, 1e-4f);
    EXPECT_NEAR(back->Samples()[1], -1.0f, 1e-4f);
    EXPECT_NEAR(back->Samples()[2], 0.5f, 1e-4f);
}

TEST_F(WavTest, ReadsFloatFilesAndSkipsUnknownChunks) {
    std::vector<unsigned char> b;
    Tag(b, "RIFF");
    Put32(b, 0);  // writers that never patch the size exist; the reader does not rely on it
    Tag(b, "WAVE");
    Tag(b, "LIST");
    // The size says 3 but four bytes follow, since chunks are padded to an even length. A reader
    // that skips only 3 would look for the next tag one byte early and miss the format.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
    Tag(b, "fmt ");
    Put32(b, 16);
    // Format 3 is floating point. Two channels of 32 bits make 8 bytes per frame, which is also
    // why the byte rate is 44100 * 8.
    Put16(b, 3);
    Put16(b, 2);
    Put32(b, 44100);
    Put32(b, 44100 * 8);
    Put16(b, 8);
    Put16(b, 32);
    Tag(b, "data");
    Put32(b, 16);
    for (float v : {0.25f, -0.5f, 0.75f, -1.0f}) {
        uint32_t raw;
        // Copies the float's bits into an integer so that Put32 can write them in file order.
        std::memcpy(&raw, &v, 4);
        Put32(b, raw);
    }
    WriteBytes("float.wav", b);
    const auto clip = WavFile::Read(PathOf("float.wav"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 44100);
    // Exact equality is fair here: the floats are stored bit for bit and need no conversion.
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.25f, -0.5f, 0.75f, -1.0f}));
}

TEST_F(WavTest, BrokenFilesAreRefusedWithADiagnostic) {
    std::vector<unsigned char> header;
    Tag(header, "RIFF");
    Put32(header, 100);
    Tag(header, "WAVE");
    std::vector<unsigned char> hugeChunk = header;
    Tag(hugeChunk, "fmt ");
    Put32(hugeChunk, 0xFFFFFFF0u);  // claims far more than the file has
    std::vector<unsigned char> eightBit = header;
    Tag(eightBit, "fmt ");
    Put32(eightBit, 16);
    // A well-formed PCM file in every field, so the 8-bit sample size is what gets it refused.
    Put16(eightBit, 1);
    Put16(eightBit, 1);
    Put32(eightBit, 8000);
    Put32(eightBit, 8000);
    Put16(eightBit, 1);
    Put16(eightBit, 8);
    Tag(eightBit, "data");
    Put32(eightBit, 2);
    eightBit.insert(eightBit.end(), {128, 200});
    struct Case {
        const char* file;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty.wav", {}},
        {"text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"nodata.wav", header},
        {"huge.wav", hugeChunk},
        {"eightbit.wav", eightBit},
    };
    for (const Case& c : cases) {
        WriteBytes(c.file, c.bytes);
        // A fresh capture for each case, so a message about one file cannot satisfy the check for
        // the next.
        engine::LogCapture log;
        EXPECT_FALSE(WavFile::Read(PathOf(c.file))) << c.file;
        EXPECT_TRUE(log.Contains(c.file)) << c.file;
    }
    engine::LogCapture log;
    EXPECT_FALSE(WavFile::Read(PathOf("missing.wav")));
    // The clip itself is valid, so the write fails because its folders do not exist; they are not
    // created on the way.
    EXPECT_FALSE(WavFile::Write((dir / "no" / "such" / "folder.wav").string(), AudioClip(1, 48000, {0.0f})));
    EXPECT_EQ(log.Count("Audio:"), 2);
}

TEST_F(WavTest, AShortDataChunkReadsWhatIsThere) {
    // A recorder that stopped mid-write: the data chunk claims more than follows.
    std::vector<unsigned char> b;
    Tag(b, "RIFF");
    Put32(b, 0);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 48000);
    Put32(b, 96000);
    Put16(b, 2);
    Put16(b, 16);
    Tag(b, "data");
    // Claims 1000 bytes where five follow: two whole samples and one stray byte.
    Put32(b, 1000);
    Put16(b, 16384);
    Put16(b, 0xC000);  // -16384
    b.push_back(7);    // half a sample
    WriteBytes("short.wav", b);
    const auto clip = WavFile::Read(PathOf("short.wav"));
    ASSERT_TRUE(clip);
    // 16-bit values are divided by 32768, so 16384 becomes 0.5 and 0xC000, read as signed, becomes
    // -0.5. The stray byte yields no sample.
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.5f, -0.5f}));
}

}  // namespace
