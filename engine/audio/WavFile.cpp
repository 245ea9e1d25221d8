/*
 * Turns clips of float samples into WAV bytes and back. Writing assembles the whole file in
 * memory, header first, and hands it to the stream in one call. Reading loads every byte, walks
 * the chunks to find the format and the sample data, checks them once the walk is over, and only
 * then converts samples. Failures are logged as warnings and returned as false or an empty
 * optional.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// WAV is little-endian whatever the machine is.
void PutU16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
// Reads exactly four characters, so `tag` must have at least that many; no terminator is written.
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

uint32_t GetU16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}
uint32_t GetU32(const unsigned char* p) {
    return GetU16(p) | GetU16(p + 2) << 16;
}

constexpr uint32_t kPcm = 1;
constexpr uint32_t kFloat = 3;

}  // namespace

bool WavFile::Write(const std::string& path, const AudioClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(clip.Channels());
    const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
    const size_t samples = clip.Samples().size();
    // Keeps 36 + dataBytes within 32 bits, so neither size field below can wrap.
    if (samples * 2 > 0xFFFFFFF0u - 36u) {
        Log::Warning(
            Log::Cat("Audio: clip ", clip.Name(), " is too long for a WAV file; ", path, " not written."));
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8 give 36.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kPcm);
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second, then bytes per frame: stereo at 44100 gives 176400 and 4.
    PutU32(out, rate * channels * 2);
    PutU16(out, channels * 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : clip.Samples()) {
        // NaN would pass through clamp and has no meaningful integer value, so non-finite samples
        // become silence.
        const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps +1.0 inside int16_t; 32768 would not fit.
        const auto v = static_cast<int16_t>(std::lround(clamped * 32767.0f));
        PutU16(out, static_cast<uint16_t>(v));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file ||
        !file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        Log::Warning(Log::Cat("Audio: cannot write ", path, "."));
        return false;
    }
    return true;
}

std::optional<AudioClip> WavFile::Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Warning(Log::Cat("Audio: cannot open ", path, "."));
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    const auto fail = [&](const char* why) {
        Log::Warning(Log::Cat("Audio: ", path, " is not a WAV file this game reads (", why, ")."));
        return std::nullopt;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");

    // Zero means not seen yet, so a file without a format chunk fails the channel check after the
    // loop.
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    size_t at = 12;
    // Requiring a full 8-byte chunk header keeps `bytes.size() - body` from going below zero; a
    // shorter leftover at the end is ignored.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const size_t size = GetU32(chunk + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            // A writer that died mid-file leaves the data chunk short: read what is there.
            if (std::memcmp(chunk, "data", 4) != 0) return fail("a chunk runs past the end");
        }
        const size_t available = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return fail("short format chunk");
            format = GetU16(chunk + 8);
            channels = GetU16(chunk + 10);
            rate = GetU32(chunk + 12);
            bits = GetU16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format.
            if (format == 0xFFFE && available >= 26) format = GetU16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into `bytes`, which must outlive the conversion loop.
            data = chunk + 8;
            dataBytes = available;
        }
        // Chunk bodies are padded to an even length: a 5-byte body advances by 6.
        at = body + available + (available & 1);
    }
    if (channels != 1 && channels != 2) return fail("only mono and stereo are read");
    if (rate == 0 || rate > 384000) return fail("sample rate out of range");
    if (!data) return fail("no data chunk");
    const bool pcm16 = format == kPcm && bits == 16;
    const bool float32 = format == kFloat && bits == 32;
    if (!pcm16 && !float32) return fail("only 16-bit PCM and 32-bit float are read");

    const size_t width = pcm16 ? 2 : 4;
    // Whole frames only: 11 bytes of 16-bit stereo make 5 samples, then 2 frames, so 4 samples are
    // kept.
    const size_t count = dataBytes / width / channels * channels;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * width;
        if (pcm16) {
            // Dividing by 32768 maps -32768 to exactly -1; a written 1.0 therefore reads back as
            // 32767/32768.
            samples[i] = static_cast<float>(static_cast<int16_t>(GetU16(p))) / 32768.0f;
        } else {
            const uint32_t raw = GetU32(p);
            float v;
            // Copies the bit pattern, because a pointer cast between these types would break the
            // aliasing rules.
            std::memcpy(&v, &raw, sizeof v);
            samples[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        }
    }
    return AudioClip(static_cast<int>(channels), static_cast<int>(rate), std::move(samples));
}

}  // namespace engine
