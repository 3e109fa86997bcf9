// Sample inputs for the archive tests and benchmarks: random bytes, and text
// made of pseudo-words drawn with a Zipf-like law (a few words make up much of
// it, as in real text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> SampleRandomBytes(size_t n, uint32_t seed);
std::vector<uint8_t> SampleTextBytes(size_t n, uint32_t seed);
