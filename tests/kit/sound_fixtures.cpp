/*
 * Builds sound files in memory as byte strings for the tests. The WAVE path goes from the sample
 * function to little-endian bytes, then to chunks, then into a RIFF wrapper, with FormatBody
 * supplying the 16-byte PCM format chunk. MakeOgg drives libvorbisenc and libogg in the order they
 * require: encoder setup, three header packets flushed to their own pages, then audio fed in
 * slices until the end-of-stream page appears. VorbisReference decodes such a string back with
 * vorbisfile alone.
 */
#include "sound_fixtures.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Byte i is v shifted right by 8 * i and truncated to char, so 0x12345678 gives the bytes 78 56 34
// 12.
std::string Le32Bytes(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string Le16Bytes(uint16_t v) {
    std::string s(2, '\0');
    s[0] = static_cast<char>(v);
    s[1] = static_cast<char>(v >> 8);
    return s;
}

// The byte rate is rate * blockAlign, e.g. 44100 * 4 = 176400 for 16-bit stereo.
std::string FormatBody(int tag, int channels, int rate, int bits, int blockAlign) {
    return Le16Bytes(static_cast<uint16_t>(tag)) + Le16Bytes(static_cast<uint16_t>(channels)) +
           Le32Bytes(static_cast<uint32_t>(rate)) + Le32Bytes(static_cast<uint32_t>(rate * blockAlign)) +
           Le16Bytes(static_cast<uint16_t>(blockAlign)) + Le16Bytes(static_cast<uint16_t>(bits));
}

// An odd-sized body gets one zero pad byte that the stored size does not count, so the next chunk
// starts on an even offset.
std::string Chunk(const char* id, const std::string& body) {
    std::string c = std::string(id, 4) + Le32Bytes(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2) c += '\0';
    return c;
}

// The RIFF size counts the four bytes of WAVE plus all chunks, but not the RIFF id and size
// themselves.
std::string RiffOf(const std::string& chunks) {
    return "RIFF" + Le32Bytes(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

std::string MakeWave(int channels, int rate, int bits, int frames,
                     const std::function<int(int frame, int channel)>& sample) {
    int blockAlign = channels * bits / 8;
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            int v = sample(f, c);
            // 8-bit keeps the top byte offset to unsigned: 12000 >> 8 = 46, plus 128 gives 174;
            // any other width is written as two little-endian bytes.
            if (bits == 8)
                data += static_cast<char>((v >> 8) + 128);
            else
                data += Le16Bytes(static_cast<uint16_t>(v));
        }
    return RiffOf(Chunk("fmt ", FormatBody(1, channels, rate, bits, blockAlign)) + Chunk("data", data));
}

std::string MakeOgg(int channels, int rate, int frames,
                    const std::function<float(int frame, int channel)>& sample) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    std::string out;
    // If the encoder rejects this channel, rate and quality setup, an empty string is returned.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing right after the header packets puts them on pages of their own, ahead of any audio
    // page.
    auto writePage = [&]() {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&os, &page)) writePage();

    int done = 0;
    bool eos = false;
    while (!eos) {
        // At most 1024 frames per pass; once all frames are in, n is 0 and a write of 0 frames
        // marks the end of input.
        int n = frames - done < 1024 ? frames - done : 1024;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = sample(done + i, c);
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        // Drains every block the encoder has ready into packets and full pages; the page flagged
        // end-of-stream ends the outer loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // After end of input, partly filled pages are forced out; if no end-of-stream page shows
        // up even then, the loop breaks instead of spinning.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) {
                writePage();
                if (ogg_page_eos(&page)) eos = true;
            }
            if (!eos) break;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<int16_t> VorbisReference(const std::string& ogg, int* channels, int* rate) {
    std::vector<int16_t> samples;
    std::FILE* f = fmemopen(const_cast<char*>(ogg.data()), ogg.size(), "rb");
    if (f == nullptr) return samples;
    OggVorbis_File vf;
    // When ov_open fails the FILE is closed here, and channels and rate are left untouched.
    if (ov_open(f, &vf, nullptr, 0) != 0) {
        std::fclose(f);
        return samples;
    }
    *channels = ov_info(&vf, -1)->channels;
    *rate = static_cast<int>(ov_info(&vf, -1)->rate);
    char buffer[8192];
    int section = 0;
    long got;
    // Little-endian, 2-byte, signed samples; got is a byte count, hence got / 2 samples, and an
    // error return ends the loop with what was decoded so far.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer);
        samples.insert(samples.end(), s, s + got / 2);
    }
    ov_clear(&vf);   // closes f
    return samples;
}
