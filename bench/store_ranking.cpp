// The cost of the ranking store's cipher and seals: one load deciphers and
// verifies the table, one save seals and enciphers it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "store/aes.h"
#include "store/ranking.h"
#include "store/sha256.h"

namespace {

// Gives the ranking table known contents: every byte zeroed, then row i gets score 1000 - 100 * i
// (1000, 900, ...) and a name of RankingNameLength copies of byte 62 + i, and the table is sealed
// last so that a later verify sees a seal matching these rows.
void FillTable() {
    memset(&RankingData, 0, sizeof RankingData);
    for (int i = 0; i < RankingRowCount; i++) {
        RankingData.entries[i].score = 1000 - 100 * i;
        memset(RankingData.entries[i].name, 62 + i, RankingNameLength);
    }
    SealRankingTable();
}

void BM_AesBlock256(benchmark::State& state) {
    // Aggregate initialisation leaves every byte after the first three zero, in both key and
    // block.
    uint8_t key[32] = {1, 2, 3};
    uint8_t block[16] = {4, 5, 6};
    for (auto _ : state) {
        // Output overwrites input, so each iteration enciphers the previous iteration's result.
        AesEncryptBlock(block, block, key, AesKeyType256);
        benchmark::DoNotOptimize(block);
    }
    state.SetBytesProcessed(state.iterations() * 16);
}
BENCHMARK(BM_AesBlock256);

void BM_RankingCipherPass(benchmark::State& state) {
    FillTable();
    for (auto _ : state) {
        EncryptRankingTable();
        benchmark::ClobberMemory();
    }
    // Throughput counts RankingFileSize bytes per pass.
    state.SetBytesProcessed(state.iterations() * RankingFileSize);
}
BENCHMARK(BM_RankingCipherPass);

void BM_RankingSealAndVerify(benchmark::State& state) {
    FillTable();
    for (auto _ : state) {
        // Sealing right before verifying means every verify checks a table sealed over its current
        // contents.
        SealRankingTable();
        benchmark::DoNotOptimize(VerifyRankingTable());
    }
}
BENCHMARK(BM_RankingSealAndVerify);

void BM_Sha256Of320Bytes(benchmark::State& state) {
    // Only the first byte is 7; the other 319 are zero.
    uint8_t data[320] = {7};
    uint8_t digest[32];
    for (auto _ : state) {
        Sha256(digest, data, sizeof data);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(BM_Sha256Of320Bytes);

}  // namespace

BENCHMARK_MAIN();
