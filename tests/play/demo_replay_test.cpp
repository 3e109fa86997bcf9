// The ten committed demos replay exactly as their manifest says, whatever the
// frame times: fixed at 1, 16, 33 and 149 ms and jittered from seeds. A copy
// with one click moved onto a ball's arrival time must come out otherwise,
// which shows that these replays would see a desync.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_recorder/manifest.h"
#include "demo_recorder/replay.h"
#include "play/demo.h"
#include "play_fixture.h"
#include "script_files.h"

namespace {

std::vector<ManifestEntry> Manifest() {
    std::vector<ManifestEntry> entries;
    ReadManifest(VANTREL_SOURCE_DIR "/tools/demo_recorder/manifest.txt", &entries, nullptr);
    return entries;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int ClickLines(const std::string& bytes) {
    int n = 0;
    for (size_t at = bytes.find(",click,"); at != std::string::npos; at = bytes.find(",click,", at + 1)) n++;
    return n;
}

class DemoReplay : public PlayFixture {};

TEST_F(DemoReplay, EveryDemoEndsAsItsManifestSaysAtAnyFrameRate) {
    std::vector<ManifestEntry> entries = Manifest();
    ASSERT_EQ(entries.size(), size_t(DemoCount));
    LoadDemos();  // the committed files, over the fixture's quiet scripts
    std::vector<std::pair<std::string, FrameTimes>> runs = {
        {"1 ms", [](int) { return 1; }},
        {"16 ms", [](int) { return 16; }},
        {"33 ms", [](int) { return 33; }},
        {"149 ms", [](int) { return 149; }},
        {"jittered 1-149 ms, seed 1", JitteredFrameTimes(1, 1, 149)},
        {"jittered 10-60 ms, seed 2", JitteredFrameTimes(2, 10, 60)},
    };
    int fullGames = 0;
    for (const ManifestEntry& m : entries) {
        ASSERT_TRUE(m.hasExpectation) << m.line;
        int clicks = ClickLines(ReadFile(VANTREL_SOURCE_DIR "/data/demo/demo" + std::to_string(m.demo) + ".txt"));
        EXPECT_GT(clicks, 20) << m.line;
        for (auto& run : runs) {
            ReplayOutcome o = ReplayDemo(m.demo - 1, run.second);
            std::string context = "demo " + std::to_string(m.demo) + " at " + run.first;
            EXPECT_TRUE(o.ended) << context;
            EXPECT_EQ(o.score, m.expect.score) << context;
            EXPECT_EQ(o.balls, m.expect.balls) << context;
            EXPECT_EQ(o.endState, m.expect.endState) << context;
            EXPECT_EQ(o.drops, m.expect.drops) << context;
            EXPECT_EQ(o.clicks, clicks) << context;
            EXPECT_EQ(o.rotations, clicks) << context << ": every click rotates";
        }
        // Never a game over; a big drop in every demo.
        EXPECT_NE(m.expect.endState, GameOver) << m.line;
        int big = 0;
        for (int d : m.expect.drops) big += d >= 10 ? 1 : 0;
        EXPECT_GE(big, 1) << m.line;
        fullGames += m.expect.balls == BallCount ? 1 : 0;
        if (m.expect.balls == BallCount) {
            EXPECT_GT(m.expect.score, 14000) << m.line;
        }
    }
    EXPECT_GE(fullGames, 3);
    EXPECT_LE(fullGames, 7);
}

class DemoDesync : public ScriptFiles {};

TEST_F(DemoDesync, ClickMovedOntoAnArrivalDiverges) {
    std::vector<ManifestEntry> entries = Manifest();
    ASSERT_FALSE(entries.empty());
    const ManifestEntry& m = entries[0];
    std::string bytes = ReadFile(VANTREL_SOURCE_DIR "/data/demo/demo" + std::to_string(m.demo) + ".txt");
    // The first click's time T becomes 2000 * (T / 2000), the arrival time of
    // the ball it followed.
    size_t click = bytes.find(",click,");
    ASSERT_NE(click, std::string::npos);
    size_t lineStart = bytes.rfind("\r\n", click) + 2;
    int time = std::stoi(bytes.substr(lineStart, click - lineStart));
    std::string moved = bytes.substr(0, lineStart) + std::to_string(time / 2000 * 2000) + bytes.substr(click);
    std::string name = "data/demo/demo" + std::to_string(m.demo) + ".txt";
    Write(name, bytes);
    LoadDemos();
    ReplayOutcome original = ReplayDemo(m.demo - 1, [](int) { return 16; });
    ASSERT_EQ(original.score, m.expect.score) << "the unchanged copy replays as recorded";
    Write(name, moved);
    LoadDemos();
    for (int dt : {1, 16, 33, 149}) {
        ReplayOutcome o = ReplayDemo(m.demo - 1, [dt](int) { return dt; });
        EXPECT_FALSE(o.score == m.expect.score && o.drops == m.expect.drops && o.balls == m.expect.balls &&
                     o.endState == m.expect.endState)
            << dt << " ms: " << DescribeOutcome(o);
    }
}

}  // namespace
