// demo_recorder: records data/demo/demo1.txt .. demo10.txt from the manifest,
// and compiles data/tutorial_script.txt from its readable source, checking
// every file by replaying it through the game's own play scene first.
//
//   demo_recorder [--update] [--only N] [--tutorial] <repository root>
//
// Without --update the manifest's expectations must come out again exactly
// (the recording is reproducible); with it they are written anew.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "demo_recorder/manifest.h"
#include "demo_recorder/replay.h"
#include "demo_recorder/schedule.h"
#include "demo_recorder/search.h"
#include "demo_recorder/session.h"
#include "demo_recorder/tutorial_compile.h"
#include "kit/kit.h"
#include "play/demo.h"
#include "play/tutorial.h"

namespace {
// A ball order from a seed: keys a permutation of 0..99, 25 balls of each colour.
void BallOrder(uint32_t seed, int* keys, int* colours) {
    // Fisher–Yates shuffles, first of keys and then of colours, both drawing from one generator.
    // The colour order therefore depends on how many numbers the key shuffle consumed, and the
    // same seed always gives the same order.
    std::mt19937 rng(seed);
    for (int i = 0; i < ModelBalls; i++) {
        keys[i] = i;
        colours[i] = i % 4;
    }
    for (int n = ModelBalls - 1; n >= 1; n--) std::swap(keys[n], keys[rng() % uint32_t(n + 1)]);
    for (int n = ModelBalls - 1; n >= 1; n--) std::swap(colours[n], colours[rng() % uint32_t(n + 1)]);
}

// Clicks and rotations are left out here; CheckReplays compares them separately.
bool SameOutcome(const ReplayOutcome& o, const DemoExpectation& e) {
    return o.ended && o.score == e.score && o.balls == e.balls && o.endState == e.endState && o.drops == e.drops;
}

// Replays demo `index` at the frame times a machine may give and compares.
bool CheckReplays(int index, const DemoExpectation& e, uint32_t seed, int clickEvents, std::string* error) {
    // Fixed 1, 16, 33 and 149 ms frames plus a jittered plan. The jitter is seeded with the demo's
    // seed, so a failure can be reproduced.
    std::vector<std::pair<std::string, FrameTimes>> runs = {
        {"1 ms", [](int) { return 1; }},
        {"16 ms", [](int) { return 16; }},
        {"33 ms", [](int) { return 33; }},
        {"149 ms", [](int) { return 149; }},
        {"jittered", JitteredFrameTimes(seed, 1, 149)},
    };
    for (auto& run : runs) {
        ReplayOutcome o = ReplayDemo(index, run.second);
        // Every click in the file must register and rotate. For example, a file with 12 ",click,"
        // entries needs clicks == rotations == 12 in every run.
        if (!SameOutcome(o, e) || o.clicks != clickEvents || o.rotations != clickEvents) {
            *error = run.first + ": " + DescribeOutcome(o) + " clicks " + std::to_string(o.clicks) + " rotations " +
                     std::to_string(o.rotations) + ", expected " + FormatExpectation(e) + " with " +
                     std::to_string(clickEvents) + " rotating clicks";
            return false;
        }
    }
    return true;
}

int CountWord(const std::string& bytes, const char* word) {
    int n = 0;
    // The search resumes one byte after each match, so matches that share a comma still count:
    // ",click,click," gives 2, whereas skipping past the whole word would give 1.
    for (size_t at = bytes.find(word); at != std::string::npos; at = bytes.find(word, at + 1)) n++;
    return n;
}

// The window of the last drop of ten balls or more within 60 to 120 s of play,
// so that the game shows as many drops as it can before it ends.
int BigDropWindow(const SearchResult& r) {
    int found = -1;
    for (size_t i = 0; i < r.drops.size(); i++) {
        int w = r.dropWindows[i];
        // found is overwritten on each qualifying drop, so the latest window wins; -1 means none
        // qualified.
        if (r.drops[i] >= 10 && w >= 29 && w <= 57) found = w;
    }
    return found;
}

// Searches a game from the seeded ball order and turns it into a timed demo text. The demo is
// written to the check folder and replayed there. Only after every check passes does it update the
// entry's expectation and write the repository's data file, and main later saves those
// expectations to the manifest.
bool RecordDemo(const std::string& root, ManifestEntry& m, bool update) {
    int keys[ModelBalls], colours[ModelBalls];
    uint32_t seed = uint32_t(InputInt(m, "seed", 1));
    BallOrder(seed, keys, colours);
    SearchParams sp;
    sp.beam = InputInt(m, "beam", sp.beam);
    sp.reserve = InputInt(m, "reserve", sp.reserve);
    sp.maxPerWindow = InputInt(m, "rotations", sp.maxPerWindow);
    sp.potential = InputDouble(m, "potential", sp.potential);
    sp.pairs = InputDouble(m, "pairs", sp.pairs);
    sp.size = InputDouble(m, "size", sp.size);
    sp.height5 = InputDouble(m, "height5", sp.height5);
    sp.height4 = InputDouble(m, "height4", sp.height4);
    auto t0 = std::chrono::steady_clock::now();
    SearchResult plan = SearchGame(keys, colours, sp);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!plan.survived) {
        std::fprintf(stderr, "demo %d: the search found no game that survives\n", m.demo);
        return false;
    }
    ScheduleParams hp;
    // The schedule gets its own seed derived from the demo seed; seed 1 gives 7936.
    hp.seed = seed * 7919u + 17u;
    InputRange(m, "move", &hp.moveMin, &hp.moveMax);
    InputRange(m, "rest", &hp.restMin, &hp.restMax);
    hp.thinkMax = InputInt(m, "think", hp.thinkMax);
    // Drift is on unless the manifest sets it to 0.
    hp.drift = InputInt(m, "drift", 1) != 0;
    if (m.input["finish"] == "drop") {
        hp.endWindow = BigDropWindow(plan);
        if (hp.endWindow < 0) {
            std::fprintf(stderr, "demo %d: no drop of ten balls between 60 and 120 s\n", m.demo);
            return false;
        }
    }
    DemoExpectation expect;
    std::string error;
    std::string bytes = ScheduleDemo(keys, colours, plan, hp, &expect, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "demo %d: %s\n", m.demo, error.c_str());
        return false;
    }
    std::string name = "/demo/demo" + std::to_string(m.demo) + ".txt";
    WriteBytes(CheckDataFolder() + name, bytes);
    // Reloaded so that ReplayDemo sees the file just written. ReplayDemo counts demos from 0,
    // hence m.demo - 1.
    LoadDemos();
    if (!CheckReplays(m.demo - 1, expect, seed, CountWord(bytes, ",click,"), &error)) {
        std::fprintf(stderr, "demo %d does not replay as planned: %s\n", m.demo, error.c_str());
        return false;
    }
    // An entry without an expectation simply takes the recorded one; with --update, a differing
    // expectation is replaced.
    if (m.hasExpectation && !update && FormatExpectation(m.expect) != FormatExpectation(expect)) {
        std::fprintf(stderr, "demo %d: the manifest expects %s but the recording gives %s\n", m.demo,
                     FormatExpectation(m.expect).c_str(), FormatExpectation(expect).c_str());
        return false;
    }
    m.expect = expect;
    m.hasExpectation = true;
    WriteBytes(root + "/data" + name, bytes);
    std::printf("demo %d: %s (search %.1f s, plan score %d)\n", m.demo, FormatExpectation(expect).c_str(), seconds,
                plan.score);
    return true;
}

// Compiles the tutorial and writes it to the check folder to load it. Every text line must fit in
// 320 pixels. It is then replayed under five frame-time plans, and each must end with all clicks
// rotating and the same outcome as the 1 ms run. The repository copy is written last.
bool RecordTutorial(const std::string& root) {
    std::string error;
    std::string bytes = CompileTutorial(root + "/tools/demo_recorder/tutorial_source.txt", &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "tutorial: %s\n", error.c_str());
        return false;
    }
    WriteBytes(CheckDataFolder() + "/tutorial_script.txt", bytes);
    LoadTutorialScript();
    int clicks = 0;
    for (int i = 0; i < TutorialEventCount; i++) {
        const TutorialEvent& e = TutorialEvents[i];
        clicks += e.kind == TutorialClickEvent ? 1 : 0;
        for (int l = 0; l < TutorialTextLines && e.kind == TutorialTextEvent; l++) {
            // The panel leaves 320 pixels for a line, from x 160 to 480.
            int width = MeasureText(e.line[l], int(std::strlen(e.line[l])), 0);
            if (width > 320) {
                std::fprintf(stderr, "tutorial: a line of %d pixels at %d ms\n", width, e.time);
                return false;
            }
        }
    }
    ReplayOutcome first;
    // -1 selects the jittered plan with the fixed seed 12.
    for (int dt : {1, 16, 33, 149, -1}) {
        FrameTimes times = dt > 0 ? FrameTimes([dt](int) { return dt; }) : JitteredFrameTimes(12, 1, 149);
        ReplayOutcome o = ReplayTutorial(times);
        if (!o.ended || o.clicks != clicks || o.rotations != clicks) {
            std::fprintf(stderr, "tutorial at %d ms: %s, %d of %d clicks rotated\n", dt, DescribeOutcome(o).c_str(),
                         o.rotations, clicks);
            return false;
        }
        // The 1 ms run comes first and sets the reference, so its own comparison always passes.
        if (dt == 1) first = o;
        if (DescribeOutcome(o) != DescribeOutcome(first)) {
            std::fprintf(stderr, "tutorial at %d ms ends otherwise: %s\n", dt, DescribeOutcome(o).c_str());
            return false;
        }
    }
    WriteBytes(root + "/data/tutorial_script.txt", bytes);
    std::printf("tutorial: %s, %d rotating clicks\n", DescribeOutcome(first).c_str(), clicks);
    return true;
}

// All comment lines are written first, then one line per entry with its expectation appended after
// " | ". The stream state after the writes is the result.
bool WriteManifest(const std::string& path, const std::vector<std::string>& comments,
                   const std::vector<ManifestEntry>& entries) {
    std::ofstream out(path);
    for (const std::string& c : comments) out << c << "\n";
    for (const ManifestEntry& e : entries) out << e.line << " | " << FormatExpectation(e.expect) << "\n";
    return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
    bool update = false, tutorial = false;
    int only = 0;
    std::string root;
    // Any argument that is not an option becomes the root, and the last one wins; --only 0 or no
    // --only means every demo.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--update") == 0) {
            update = true;
        } else if (std::strcmp(argv[i], "--tutorial") == 0) {
            tutorial = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = std::atoi(argv[++i]);
        } else {
            root = argv[i];
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: demo_recorder [--update] [--only N] [--tutorial] <repository root>\n");
        return 2;
    }
    if (root[0] != '/') {
        char cwd[4096];
        // If getcwd fails, the root stays relative.
        if (getcwd(cwd, sizeof cwd) != nullptr) root = std::string(cwd) + "/" + root;
    }
    if (!StartCheckSession(root)) {
        std::fprintf(stderr, "cannot start the headless game\n");
        return 1;
    }
    bool ok = true;
    if (tutorial) {
        ok = RecordTutorial(root);
    } else {
        std::string manifest = root + "/tools/demo_recorder/manifest.txt";
        std::vector<ManifestEntry> entries;
        std::vector<std::string> comments;
        if (!ReadManifest(manifest, &entries, &comments)) {
            std::fprintf(stderr, "cannot read %s\n", manifest.c_str());
            ok = false;
        }
        // Earlier demos are copied in first, so every replay loads ten files.
        for (ManifestEntry& e : entries) {
            std::string bytes;
            std::string name = "/demo/demo" + std::to_string(e.demo) + ".txt";
            if (ReadBytes(root + "/data" + name, &bytes)) WriteBytes(CheckDataFolder() + name, bytes);
        }
        for (ManifestEntry& e : entries) {
            if (only != 0 && e.demo != only) continue;
            if (!RecordDemo(root, e, update)) ok = false;
        }
        // The manifest is rewritten only with --update and only if every demo succeeded.
        if (ok && update) WriteManifest(manifest, comments, entries);
    }
    // Reached on every path once the session has started, so the session is always ended.
    EndCheckSession();
    return ok ? 0 : 1;
}
