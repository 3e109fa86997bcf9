// Block compression against zlib (inflate/deflate) and LZ4 on the game's own
// data, a 16 MiB text-like input and a 16 MiB run of one byte value.
//
// "game" is every file under data/ that our archive writer would pack (its
// block is smaller than the file; PNG and Ogg files are stored plain and never
// decoded), each file compressed on its own, as in an archive; with no such
// file, a synthetic mix of script text, PCM sound and bitmap rows. Targets:
// DecompressBlock at least twice zlib's inflate on every input; CompressBlock
// within 5x of deflate -6 on the text, within 3x on the game data, and under
// 0.2 s on the 16 MiB run, writing exactly the rules' block (the run is checked
// once before timing). The counter work_MiB is the compressor's work area for
// the largest file of the input, its peak. Before the inputs are timed, the
// compressor is compared once with the plain model of its rules on 3 MiB
// inputs just below 1 MiB and of the 3 MiB class (too slow for the unit tests).
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/archive/block_compression_model.h"
#include "archive/block_compression.h"
#include "archive/block_match_finder.h"
#include "lib/archive_sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Input {
    std::string name;
    std::vector<Bytes> files;
    std::vector<Bytes> blocks, deflated, lz4;
    size_t total = 0;
};

Bytes Block(const Bytes& in) {
    Bytes out(CompressBlockBound(static_cast<uint32_t>(in.size())));
    int n = CompressBlock(in.data(), static_cast<uint32_t>(in.size()), out.data());
    out.resize(n > 0 ? n : 0);
    return out;
}

Bytes Deflate(const Bytes& in) {
    uLongf size = compressBound(in.size());
    Bytes out(size);
    compress2(out.data(), &size, in.data(), in.size(), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

Bytes Lz4(const Bytes& in) {
    Bytes out(LZ4_compressBound(static_cast<int>(in.size())));
    int n = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                                 static_cast<int>(in.size()), static_cast<int>(out.size()));
    out.resize(n);
    return out;
}

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<Bytes> SyntheticGameData() {
    std::vector<Bytes> files;
    for (int k = 0; k < 16; k++) files.push_back(SampleTextBytes(4000 + 500 * k, 100 + k));
    for (int k = 0; k < 6; k++) {  // 16-bit PCM: decaying tones with a little noise
        Bytes pcm;
        Bytes noise = SampleRandomBytes(120000, 200 + k);
        for (int t = 0; t < 60000; t++) {
            double v = 9000 * std::exp(-t / 20000.0) * std::sin(t * (0.02 + 0.01 * k)) + (noise[t] & 7);
            int16_t s = static_cast<int16_t>(v);
            pcm.push_back(static_cast<uint8_t>(s));
            pcm.push_back(static_cast<uint8_t>(s >> 8));
        }
        files.push_back(pcm);
    }
    for (int k = 0; k < 4; k++) {  // 32-bit pixel rows with flat areas and gradients
        Bytes rows;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                uint8_t c = (x / 40 + y / 50 + k) % 3 == 0 ? static_cast<uint8_t>(x + y) : 40;
                rows.insert(rows.end(), {c, static_cast<uint8_t>(c / 2), 200, 255});
            }
        files.push_back(rows);
    }
    return files;
}

// The block the rules give for a run of one value (see the unit tests).
Bytes RunBlock(uint32_t n, uint8_t v) {
    Bytes b(9);
    uint32_t i = 0;
    while (i < n) {
        if (i > 0 && i + 4 < n) {
            uint32_t w = std::min<uint32_t>(8195, n - i);
            int x = w > 35 ? 1 : 0;
            b.push_back(255);
            b.push_back(static_cast<uint8_t>(((x << 2) | ((w - 4) << 3)) & 0xFF));
            if (x) b.push_back(static_cast<uint8_t>((w - 4) >> 5));
            b.push_back(0);
            i += w;
        } else {
            b.push_back(v);
            i++;
        }
    }
    uint32_t size = static_cast<uint32_t>(b.size());
    for (int k = 0; k < 4; k++) {
        b[k] = static_cast<uint8_t>(n >> (8 * k));
        b[4 + k] = static_cast<uint8_t>(size >> (8 * k));
    }
    b[8] = 255;
    return b;
}

std::vector<Input>& Inputs() {
    static std::vector<Input> inputs;
    if (!inputs.empty()) return inputs;
    Input game;
    game.name = "game";
    std::error_code ec;
    std::filesystem::path data = std::filesystem::path(VANTREL_SOURCE_DIR) / "data";
    for (auto it = std::filesystem::recursive_directory_iterator(data, ec);
         !ec && it != std::filesystem::end(it); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        Bytes bytes = ReadFile(it->path());
        if (bytes.empty()) continue;
        if (Block(bytes).size() < bytes.size()) game.files.push_back(bytes);
    }
    if (game.files.empty()) {
        game.name = "game(synthetic)";
        game.files = SyntheticGameData();
    }
    inputs.push_back(game);
    Input text;
    text.name = "text16M";
    text.files.push_back(SampleTextBytes(16u << 20, 7));
    inputs.push_back(text);
    Input run;
    run.name = "run16M";
    run.files.push_back(Bytes(16u << 20, 0x5A));
    inputs.push_back(run);
    for (Input& in : inputs) {
        for (const Bytes& f : in.files) {
            in.blocks.push_back(Block(f));
            in.deflated.push_back(Deflate(f));
            in.lz4.push_back(Lz4(f));
            in.total += f.size();
        }
    }
    return inputs;
}

void Sizes(benchmark::State& state, const Input& in, const std::vector<Bytes>& packed) {
    size_t bytes = 0;
    for (const Bytes& p : packed) bytes += p.size();
    state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(in.total);
    state.counters["files"] = static_cast<double>(in.files.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.total));
}

void DecodeBlocks(benchmark::State& state, const Input* in) {
    std::vector<Bytes> out;
    for (const Bytes& f : in->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (size_t k = 0; k < in->files.size(); k++) {
            if (DecompressBlock(in->blocks[k].data(), out[k].data()) != in->files[k].size()) {
                state.SkipWithError("block did not decode");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    for (size_t k = 0; k < in->files.size(); k++) {
        if (out[k] != in->files[k]) state.SkipWithError("decoded bytes differ");
    }
    Sizes(state, *in, in->blocks);
}

void Inflate(benchmark::State& state, const Input* in) {
    std::vector<Bytes> out;
    for (const Bytes& f : in->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (size_t k = 0; k < in->files.size(); k++) {
            uLongf size = out[k].size();
            uncompress(out[k].data(), &size, in->deflated[k].data(), in->deflated[k].size());
        }
        benchmark::ClobberMemory();
    }
    Sizes(state, *in, in->deflated);
}

void Lz4Decode(benchmark::State& state, const Input* in) {
    std::vector<Bytes> out;
    for (const Bytes& f : in->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (size_t k = 0; k < in->files.size(); k++) {
            LZ4_decompress_safe(reinterpret_cast<const char*>(in->lz4[k].data()),
                                reinterpret_cast<char*>(out[k].data()), static_cast<int>(in->lz4[k].size()),
                                static_cast<int>(out[k].size()));
        }
        benchmark::ClobberMemory();
    }
    Sizes(state, *in, in->lz4);
}

// Random bytes with copies planted at the class edges and about one ring back;
// the model needs seconds for each.
Bytes PlantedLarge(uint32_t n, uint32_t seed) {
    Bytes b = SampleRandomBytes(n, seed);
    const uint32_t distances[] = {255, 256, 65535, 65536, 1048575, 1048576, 1048577};
    const uint32_t lengths[] = {4, 5, 6, 35, 36, 300, 8195, 8196};
    uint32_t k = 0;
    for (uint32_t target = 70000; target + 9000 < n; target += 20011, k++) {
        for (uint32_t c = 0; c < 2; c++) {
            uint32_t d = distances[(k * 3 + c * 5) % 7];
            uint32_t L = lengths[(k * 5 + c * 3) % 8];
            if (d > target || target - d + L + 1 > target) continue;
            uint32_t at = target - d;
            for (uint32_t q = 0; q < L; q++) b[at + q] = b[target + q];
            b[at + L] = static_cast<uint8_t>(b[target + L] ^ 0x33);
        }
    }
    return b;
}

bool SameAsModelOnLargeInputs() {
    static int verdict = -1;
    if (verdict < 0) {
        verdict = 1;
        for (uint32_t n : {1048575u, 3145727u, 3145728u}) {
            Bytes in = PlantedLarge(n, n % 101);
            if (Block(in) != block_model::ModelCompress(in)) verdict = 0;
        }
    }
    return verdict == 1;
}

void EncodeBlocks(benchmark::State& state, const Input* in) {
    if (in->name == "run16M" && in->blocks[0] != RunBlock(16u << 20, 0x5A)) {
        state.SkipWithError("the run's block is not the rules' block");
        return;
    }
    if (!SameAsModelOnLargeInputs()) {
        state.SkipWithError("a large block differs from the model's");
        return;
    }
    size_t work = 0;
    for (const Bytes& f : in->files) work = std::max(work, BlockMatchFinderBytes(static_cast<uint32_t>(f.size())));
    state.counters["work_MiB"] = static_cast<double>(work) / (1 << 20);
    std::vector<Bytes> out;
    for (const Bytes& f : in->files) out.emplace_back(CompressBlockBound(static_cast<uint32_t>(f.size())));
    for (auto _ : state) {
        for (size_t k = 0; k < in->files.size(); k++) {
            CompressBlock(in->files[k].data(), static_cast<uint32_t>(in->files[k].size()), out[k].data());
        }
        benchmark::ClobberMemory();
    }
    Sizes(state, *in, in->blocks);
}

void Deflating(benchmark::State& state, const Input* in) {
    for (auto _ : state) {
        for (const Bytes& f : in->files) benchmark::DoNotOptimize(Deflate(f));
    }
    Sizes(state, *in, in->deflated);
}

void Lz4Encode(benchmark::State& state, const Input* in) {
    for (auto _ : state) {
        for (const Bytes& f : in->files) benchmark::DoNotOptimize(Lz4(f));
    }
    Sizes(state, *in, in->lz4);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Input& in : Inputs()) {
        const Input* p = &in;
        bool big = in.total > (4u << 20);
        benchmark::RegisterBenchmark(("DecompressBlock/" + in.name).c_str(), DecodeBlocks, p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ZlibInflate/" + in.name).c_str(), Inflate, p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Lz4Decompress/" + in.name).c_str(), Lz4Decode, p)
            ->Unit(benchmark::kMillisecond);
        auto* c = benchmark::RegisterBenchmark(("CompressBlock/" + in.name).c_str(), EncodeBlocks, p)
                      ->Unit(benchmark::kMillisecond);
        auto* z = benchmark::RegisterBenchmark(("ZlibDeflate/" + in.name).c_str(), Deflating, p)
                      ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Lz4Compress/" + in.name).c_str(), Lz4Encode, p)->Unit(benchmark::kMillisecond);
        if (big) {
            c->Iterations(3);
            z->Iterations(3);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
