// Sound files made by the tests themselves: RIFF WAVE written byte by byte and
// Ogg Vorbis encoded with libvorbisenc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A WAVE file of frames frames; sample(frame, channel) gives each sample as a
// 16-bit value (8-bit files keep its top byte, offset to unsigned).
std::string MakeWave(int channels, int rate, int bits, int frames,
                     const std::function<int(int frame, int channel)>& sample);

// Little-endian helpers for hand-made chunks.
std::string Le32Bytes(uint32_t v);
std::string Le16Bytes(uint16_t v);
// A "fmt " chunk body of 16 bytes.
std::string FormatBody(int tag, int channels, int rate, int bits, int blockAlign);
// "RIFF" size "WAVE" followed by the given chunks (each id + size + body).
std::string RiffOf(const std::string& chunks);
std::string Chunk(const char* id, const std::string& body);

// An Ogg Vorbis file (quality 0.4) of the given sample function in -1..1.
std::string MakeOgg(int channels, int rate, int frames,
                    const std::function<float(int frame, int channel)>& sample);

// WAVE files in the encodings sound editors write, encoded here sample by
// sample from sample(frame, channel) in -1..1.
enum class WaveEncoding { U8, S16, S24, S32, F32, MuLaw, ALaw, ImaAdpcm, MsAdpcm, Extensible16 };
std::string MakeEncodedWave(WaveEncoding encoding, int channels, int rate, int frames,
                            const std::function<float(int frame, int channel)>& sample);

// Ogg Vorbis decoded by vorbisfile alone (no conversion), interleaved 16-bit
// samples at the stream's own rate and channels; empty when it cannot be read.
std::vector<int16_t> VorbisReference(const std::string& ogg, int* channels, int* rate);
