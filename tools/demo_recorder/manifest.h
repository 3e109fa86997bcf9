// The recorder's manifest: one line per demo with the seed and parameters that
// make it, and what its replay must show.
//
//   demo=3 seed=7303 beam=160 ... finish=clear | score=15230 balls=100 end=2 drops=3,12,...
//
// Everything before '|' is input; after it the expectation, which the recorder
// checks (or writes, with --update) and the tests replay against.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "demo_recorder/schedule.h"

struct ManifestEntry {
    int demo = 0;                              // 1..10
    std::map<std::string, std::string> input;  // key=value before '|'
    bool hasExpectation = false;
    DemoExpectation expect;
    std::string line;                          // the input part as written
};

// Reads the manifest; comment lines start with '#'. False when it cannot be read.
bool ReadManifest(const std::string& path, std::vector<ManifestEntry>* entries, std::vector<std::string>* comments);

std::string FormatExpectation(const DemoExpectation& e);

int InputInt(const ManifestEntry& e, const std::string& key, int fallback);
double InputDouble(const ManifestEntry& e, const std::string& key, double fallback);
// "lo-hi" into two ints.
void InputRange(const ManifestEntry& e, const std::string& key, int* lo, int* hi);
