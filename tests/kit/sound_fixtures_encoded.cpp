// Encoders for the WAVE fixtures: G.711 µ-law and A-law, IMA and Microsoft
// ADPCM and the plain PCM widths, written from the formats' published rules so
// the decoder under test is checked against an encoder it shares nothing with.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound_fixtures.h"

namespace {
// lrint rounds to nearest and the result is clamped to int16, so 1.0 gives 32767 and -1.0 gives
// -32767.
int16_t ToPcm16(float v) {
    float s = std::lrint(v * 32767.0f);
    return static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

// Works on the magnitude with the sign as the top bit: after the clamp and the added offset, the
// highest set bit from bit 14 down to bit 7 gives exponent 7 down to 0, the mantissa is the four
// bits under it, and the byte is inverted. Example: 1000 becomes 1132, top bit 10, so exponent 3,
// mantissa (1132 >> 6) & 15 = 1, byte ~0x31 = 0xCE.
uint8_t MuLaw(int16_t sample) {
    int pcm = sample;
    int sign = 0;
    if (pcm < 0) {
        pcm = -pcm;
        sign = 0x80;
    }
    if (pcm > 32635) pcm = 32635;
    pcm += 0x84;
    int exponent = 7;
    for (int mask = 0x4000; !(pcm & mask) && exponent > 0; --exponent, mask >>= 1) {
    }
    int mantissa = (pcm >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
}

// Negative inputs use -pcm - 1 and a mask that differs from the positive one only in the top bit,
// so that bit carries the sign after the XOR.
uint8_t ALaw(int16_t sample) {
    int pcm = sample >> 3;   // 13 bits
    int mask = 0xD5;
    if (pcm < 0) {
        mask = 0x55;
        pcm = -pcm - 1;
    }
    const int segmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    // The segment is the first range whose end reaches the magnitude; magnitudes past the last end
    // saturate to the largest code.
    int segment = 0;
    while (segment < 8 && pcm > segmentEnds[segment]) ++segment;
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    // Segments 0 and 1 both take bits 1..4; higher segments take the four bits just below the
    // leading one. Example: 100 falls in segment 2, mantissa (100 >> 2) & 15 = 9, value 0x29, and
    // 0x29 ^ 0xD5 = 0xFC.
    int value = segment << 4 | (segment < 2 ? (pcm >> 1) & 0x0F : (pcm >> segment) & 0x0F);
    return static_cast<uint8_t>(value ^ mask);
}

const int ImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Index change per nibble; the sign bit has no effect, so entries 0..7 and 8..15 match.
const int ImaIndexMoves[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Per-channel coder state; ImaWave keeps it across blocks and resets only the predictor at each
// block.
struct ImaState {
    int predictor = 0;
    int index = 0;
};

// One nibble, chosen as the reference encoder does, with the state moved on
// exactly as the decoder will.
int ImaEncode(ImaState& st, int sample) {
    int step = ImaSteps[st.index];
    int diff = sample - st.predictor;
    int nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // Three bits of successive approximation against step, step/2 and step/4; delta starts at
    // step/8 and adds each accepted part, which is what a decoder rebuilds from the nibble.
    // Example: index 0 (step 7), predictor 0, sample 20 gives nibble 7, delta 11, predictor 11 and
    // index 8.
    int delta = step >> 3;
    if (diff >= step) { nibble |= 4; diff -= step; delta += step; }
    step >>= 1;
    if (diff >= step) { nibble |= 2; diff -= step; delta += step; }
    step >>= 1;
    if (diff >= step) { nibble |= 1; delta += step; }
    // The predictor follows the decoded value rather than the input, so encoder and decoder stay
    // in step.
    st.predictor += nibble & 8 ? -delta : delta;
    if (st.predictor > 32767) st.predictor = 32767;
    if (st.predictor < -32768) st.predictor = -32768;
    st.index += ImaIndexMoves[nibble];
    if (st.index < 0) st.index = 0;
    if (st.index > 88) st.index = 88;
    return nibble;
}

// Indexed by the nibble's four bits read as unsigned, so negative nibbles use entries 8..15.
const int MsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// All seven pairs go into the fmt chunk; every block header selects pair 0, which MsEncode applies
// as predicted = sample1.
const int MsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// sample1 is the newest decoded sample, sample2 the one before it, delta the current step.
struct MsState {
    int sample1, sample2, delta;
};

// Predictor 0 (the previous sample) throughout: a valid if plain choice.
int MsEncode(MsState& st, int sample) {
    int predicted = st.sample1;
    // The rounded error in delta units, clamped to -8..7. Example: delta 16, previous 100, sample
    // 140: 40 / 16 = 2.5 rounds to 2 under the default round-to-nearest-even, so decoded is 132.
    int nibble = static_cast<int>(std::lrint(static_cast<double>(sample - predicted) / st.delta));
    if (nibble > 7) nibble = 7;
    if (nibble < -8) nibble = -8;
    int decoded = predicted + nibble * st.delta;
    if (decoded > 32767) decoded = 32767;
    if (decoded < -32768) decoded = -32768;
    st.sample2 = st.sample1;
    st.sample1 = decoded;
    // New delta is entry * delta / 256 with a floor of 16: in the example 230 * 16 >> 8 = 14,
    // raised to 16.
    st.delta = MsAdaptation[nibble & 0x0F] * st.delta >> 8;
    if (st.delta < 16) st.delta = 16;
    // Four bits, so -1 is written as 15.
    return nibble & 0x0F;
}

// Like FormatBody but with an explicit byte rate and a 16-bit extension size followed by the
// extension bytes.
std::string FormatWith(int tag, int channels, int rate, int bits, int blockAlign, int bytesPerSecond,
                       const std::string& extra) {
    return Le16Bytes(static_cast<uint16_t>(tag)) + Le16Bytes(static_cast<uint16_t>(channels)) +
           Le32Bytes(static_cast<uint32_t>(rate)) + Le32Bytes(static_cast<uint32_t>(bytesPerSecond)) +
           Le16Bytes(static_cast<uint16_t>(blockAlign)) + Le16Bytes(static_cast<uint16_t>(bits)) +
           Le16Bytes(static_cast<uint16_t>(extra.size())) + extra;
}

// Contains zero bytes, so its sole use copies exactly 14 bytes by length, without the literal's
// terminator.
const char PcmGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";

std::string ImaWave(int channels, int rate, int frames, const std::vector<int16_t>& pcm) {
    // 256 bytes per channel per block. Each channel's 4-byte header holds one sample, so perBlock
    // = 252 * 8 / 4 + 1 = 505 frames for mono and (512 - 8) * 8 / 8 + 1 = 505 for stereo.
    const int blockAlign = 256 * channels;
    const int perBlock = (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
    std::string data;
    std::vector<ImaState> states(channels);
    for (int start = 0; start < frames; start += perBlock) {
        // Frames past the end read as 0, so the last block is filled with encoded silence; the
        // fact chunk records the true frame count.
        auto at = [&](int f, int c) { return f < frames ? pcm[f * channels + c] : 0; };
        for (int c = 0; c < channels; ++c) {
            // The first sample is stored verbatim and becomes the predictor; the step index
            // carries on from the previous block.
            states[c].predictor = at(start, c);
            data += Le16Bytes(static_cast<uint16_t>(at(start, c))) + static_cast<char>(states[c].index) + '\0';
        }
        // Groups of eight samples, four bytes per channel in turn, low nibble first.
        for (int group = 0; group < (perBlock - 1) / 8; ++group)
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 8; i += 2) {
                    // i and i + 1 are consecutive frames, the earlier in the low nibble; 63 groups
                    // of 4 bytes per channel plus the header fill exactly 256 bytes per channel.
                    int f = start + 1 + group * 8 + i;
                    int low = ImaEncode(states[c], at(f, c));
                    int high = ImaEncode(states[c], at(f + 1, c));
                    data += static_cast<char>(low | high << 4);
                }
    }
    // The byte rate rounds down, e.g. 44100 * 512 / 505 = 44711 for stereo; the extension holds
    // the frames per block.
    std::string fmt = FormatWith(0x11, channels, rate, 4, blockAlign, rate * blockAlign / perBlock,
                                 Le16Bytes(static_cast<uint16_t>(perBlock)));
    return RiffOf(Chunk("fmt ", fmt) + Chunk("fact", Le32Bytes(static_cast<uint32_t>(frames))) + Chunk("data", data));
}

std::string MsWave(int channels, int rate, int frames, const std::vector<int16_t>& pcm) {
    const int blockAlign = 256 * channels;
    // The 7-byte per-channel header carries two samples, so perBlock = (256 - 7) * 8 / 4 + 2 = 500
    // for mono, and 498 * channels nibbles plus headers fill 256 * channels bytes.
    const int perBlock = (blockAlign - 7 * channels) * 8 / (4 * channels) + 2;
    std::string data;
    for (int start = 0; start < frames; start += perBlock) {
        auto at = [&](int f, int c) { return f < frames ? pcm[f * channels + c] : 0; };
        // Unlike the IMA path, the state starts fresh in every block.
        std::vector<MsState> states(channels);
        // Header fields are grouped by field across all channels: predictor index 0, initial delta
        // 16, then the second frame as sample1 and the first as sample2.
        for (int c = 0; c < channels; ++c) data += '\0';   // predictor 0
        for (int c = 0; c < channels; ++c) data += Le16Bytes(16);
        for (int c = 0; c < channels; ++c) data += Le16Bytes(static_cast<uint16_t>(at(start + 1, c)));
        for (int c = 0; c < channels; ++c) data += Le16Bytes(static_cast<uint16_t>(at(start, c)));
        for (int c = 0; c < channels; ++c) states[c] = {at(start + 1, c), at(start, c), 16};
        // The nibbles, high first, channels interleaved sample by sample.
        std::vector<int> nibbles;
        for (int f = start + 2; f < start + perBlock; ++f)
            for (int c = 0; c < channels; ++c) nibbles.push_back(MsEncode(states[c], at(f, c)));
        // High nibble first; the count 498 * channels is always even, so nibbles[i + 1] exists.
        for (size_t i = 0; i < nibbles.size(); i += 2) data += static_cast<char>(nibbles[i] << 4 | nibbles[i + 1]);
    }
    // Frames per block, the coefficient count 7, then each pair as 16-bit values, negatives in
    // two's complement.
    std::string coefficients = Le16Bytes(static_cast<uint16_t>(perBlock)) + Le16Bytes(7);
    for (const auto& c : MsCoefficients)
        coefficients += Le16Bytes(static_cast<uint16_t>(c[0])) + Le16Bytes(static_cast<uint16_t>(c[1]));
    std::string fmt = FormatWith(2, channels, rate, 4, blockAlign, rate * blockAlign / perBlock, coefficients);
    return RiffOf(Chunk("fmt ", fmt) + Chunk("fact", Le32Bytes(static_cast<uint32_t>(frames))) + Chunk("data", data));
}
}  // namespace

std::string MakeEncodedWave(WaveEncoding encoding, int channels, int rate, int frames,
                            const std::function<float(int frame, int channel)>& sample) {
    // Every sample is converted to 16-bit once, for ADPCM, U8, the two laws and the 16-bit
    // encodings.
    std::vector<int16_t> pcm;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) pcm.push_back(ToPcm16(sample(f, c)));
    if (encoding == WaveEncoding::ImaAdpcm) return ImaWave(channels, rate, frames, pcm);
    if (encoding == WaveEncoding::MsAdpcm) return MsWave(channels, rate, frames, pcm);

    // Plain 16-bit PCM unless changed below; S16 and Extensible16 keep these bits.
    int tag = 1, bits = 16;
    std::string extra;
    switch (encoding) {
        case WaveEncoding::U8: bits = 8; break;
        case WaveEncoding::S24: bits = 24; break;
        case WaveEncoding::S32: bits = 32; break;
        case WaveEncoding::F32: tag = 3; bits = 32; break;
        case WaveEncoding::MuLaw: tag = 7; bits = 8; break;
        case WaveEncoding::ALaw: tag = 6; bits = 8; break;
        case WaveEncoding::Extensible16: {
            tag = 0xFFFE;
            // One bit per channel from the lowest, e.g. 0x3 for stereo; 32 or more channels set
            // all bits, avoiding an out-of-range shift.
            uint32_t mask = channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1;
            // 16 valid bits, the mask, then the sub-format: the 16-bit value 1 followed by the 14
            // fixed bytes.
            extra = Le16Bytes(16) + Le32Bytes(mask) + Le16Bytes(1) + std::string(PcmGuidTail, 14);
            break;
        }
        default: break;
    }
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // The sample function is called a second time per sample; S24, S32 and F32 scale this
            // float rather than the 16-bit value.
            float v = sample(f, c);
            int16_t s = pcm[f * channels + c];
            switch (encoding) {
                case WaveEncoding::U8: data += static_cast<char>((s >> 8) + 128); break;
                case WaveEncoding::S24: {
                    // Low two bytes, then w >> 16 as the third; 1.0 maps to 8388607.
                    int32_t w = static_cast<int32_t>(std::lrint(v * 8388607.0));
                    data += Le16Bytes(static_cast<uint16_t>(w)) + static_cast<char>(w >> 16);
                    break;
                }
                case WaveEncoding::S32:
                    // With this scale 1.0 maps to 2147483000, inside the int32 range.
                    data += Le32Bytes(static_cast<uint32_t>(static_cast<int32_t>(std::lrint(v * 2147483000.0))));
                    break;
                case WaveEncoding::F32: {
                    uint32_t bitsOf;
                    static_assert(sizeof bitsOf == sizeof v);
                    // memcpy takes the float's bit pattern without breaking aliasing rules.
                    std::memcpy(&bitsOf, &v, sizeof v);
                    data += Le32Bytes(bitsOf);
                    break;
                }
                case WaveEncoding::MuLaw: data += static_cast<char>(MuLaw(s)); break;
                case WaveEncoding::ALaw: data += static_cast<char>(ALaw(s)); break;
                default: data += Le16Bytes(static_cast<uint16_t>(s)); break;
            }
        }
    int blockAlign = channels * bits / 8;
    // Tag 1 gets the 16-byte body; every other tag gets the extended form, with extension size 0
    // where extra is empty.
    std::string fmt = tag == 1 ? FormatBody(1, channels, rate, bits, blockAlign)
                               : FormatWith(tag, channels, rate, bits, blockAlign, rate * blockAlign, extra);
    // Only float, µ-law and A-law get a fact chunk with the frame count.
    std::string fact = tag == 1 || tag == 0xFFFE ? "" : Chunk("fact", Le32Bytes(static_cast<uint32_t>(frames)));
    return RiffOf(Chunk("fmt ", fmt) + fact + Chunk("data", data));
}
