// Reading the tutorial script and the demo files: numbers, ball lines, event
// lines, and what a short, missing or cut-off file leaves behind.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "play/demo.h"
#include "play/script_scan.h"
#include "play/tutorial.h"
#include "script_files.h"

namespace {

// Each case gives the text, the expected return of ScanDecimal (1 when a number was read, 0 when
// not), the parsed value, and how far end lies past the start. Whitespace before the number is
// skipped and a sign is accepted, but a sign alone or followed by a space reads nothing. A value
// beyond int clamps to INT_MAX or INT_MIN while every digit is still consumed, so 23 nines give
// INT_MAX with end 23 characters on.
TEST(ScriptScan, NumbersAsPercentDAcceptsThemAndSaturating) {
    struct Case {
        const char* text;
        int read;
        int value;
        int consumed;
    };
    const Case cases[] = {
        {"12", 1, 12, 2},
        {"  -7x", 1, -7, 4},
        {"+5", 1, 5, 2},
        {"\t\r\n 3", 1, 3, 5},
        {"007", 1, 7, 3},
        {"-", 0, 0, 0},
        {"+ 5", 0, 0, 0},
        {"x1", 0, 0, 0},
        {"", 0, 0, 0},
        {"2147483647", 1, INT_MAX, 10},
        {"2147483648", 1, INT_MAX, 10},
        {"-2147483648", 1, INT_MIN, 11},
        {"-2147483649", 1, INT_MIN, 11},
        {"99999999999999999999999", 1, INT_MAX, 23},
        {"-99999999999999999999999", 1, INT_MIN, 24},
    };
    for (const Case& c : cases) {
        int value = 0;
        const char* end = nullptr;
        EXPECT_EQ(ScanDecimal(c.text, &value, &end), c.read) << c.text;
        // On a failed read the value and end are left unchecked; only the return value is tested.
        if (c.read == 0) continue;
        EXPECT_EQ(value, c.value) << c.text;
        // The count includes the skipped whitespace and the sign: in "  -7x" end stops before the
        // x, 4 characters in.
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

// ScanBallLine reads a key, then a colour only if a comma comes right after the key's digits. Any
// field it cannot read keeps the 0 the seed starts with. Text after the colour is ignored, and
// both numbers saturate as ScanDecimal does.
TEST(ScriptScan, BallLines) {
    struct Case {
        const char* line;
        int key, colour;
    };
    const Case cases[] = {
        {"37,2", 37, 2},     {"5", 5, 0},          {"x", 0, 0},       {"5 ,2", 5, 0},  // the comma must follow
        {" 5, 2", 5, 2},     {"5,2junk", 5, 2},    {"5,x", 5, 0},     {"-3,+4", -3, 4},
        {"   ", 0, 0},       {",4", 0, 0},         {"1,2,3", 1, 2},   {"9999999999,-9999999999", INT_MAX, INT_MIN},
    };
    for (const Case& c : cases) {
        // Starting from zero makes 0 the expected value of any field the line does not supply.
        BallSeed seed = {0, 0};
        ScanBallLine(c.line, &seed);
        EXPECT_EQ(seed.key, c.key) << c.line;
        EXPECT_EQ(seed.colour, c.colour) << c.line;
    }
}

// SplitFields cuts a writable buffer at the separator and returns the count of fields it stored. A
// run of separators, or one at either end, yields no empty field. It stops at max fields and drops
// the rest of the text, so "a,b,c,d,e,f" with max 5 loses the f.
TEST(ScriptScan, FieldsSplitAtRunsOfSeparators) {
    struct Case {
        const char* text;
        char separator;
        int max;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"3000,,cursor,10,20,30", ',', 5, {"3000", "cursor", "10", "20", "30"}},
        {",,a,b,", ',', 5, {"a", "b"}},
        {"a,b,c,d,e,f", ',', 5, {"a", "b", "c", "d", "e"}},
        {"a//b", '/', 3, {"a", "b"}},
        {"a/b/c/d", '/', 3, {"a", "b", "c"}},
        {"/x", '/', 3, {"x"}},
        {"", ',', 5, {}},
        {",,,", ',', 5, {}},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // Each literal is copied into a writable buffer because SplitFields takes a char buffer
        // and its fields point into it.
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        // Five slots cover the largest max in the table; only the first n returned are read back.
        char* fields[5] = {};
        int n = SplitFields(buffer, c.separator, fields, c.max);
        std::vector<std::string> got(fields, fields + n);
        EXPECT_EQ(got, c.fields) << c.text;
    }
}

class ScriptLoad : public ScriptFiles {};

// An expected tutorial event, with its text lines held as strings for comparison.
struct TextEvent {
    int time;
    int kind;
    int a, b, c;
    std::vector<std::string> lines;
};

// Every one of the TutorialTextLines lines is compared, and a line missing from want must be
// empty, so any leftover text in the slot fails the check.
void ExpectTutorialEvent(int index, const TextEvent& want, const std::string& context) {
    const TutorialEvent& e = TutorialEvents[index];
    EXPECT_EQ(e.time, want.time) << context;
    EXPECT_EQ(e.kind, want.kind) << context;
    EXPECT_EQ(e.a, want.a) << context;
    EXPECT_EQ(e.b, want.b) << context;
    EXPECT_EQ(e.c, want.c) << context;
    for (int i = 0; i < TutorialTextLines; i++) {
        std::string line = i < int(want.lines.size()) ? want.lines[i] : "";
        EXPECT_EQ(std::string(e.line[i]), line) << context << " line " << i;
    }
}

// Each table line becomes one event line after a section of three balls. Kind names match only in
// exact case ("Text" and "wait" give TutorialOtherEvent), and empty fields are skipped. Text is
// split at '/' into at most three lines, and anything after a further comma is dropped. Numbers
// that do not scan give 0 and large ones saturate. A line with no kind, even an empty one, is a
// text event without lines.
TEST_F(ScriptLoad, TutorialEventLines) {
    struct Case {
        const char* line;
        TextEvent event;
    };
    const Case cases[] = {
        {"4000,text,line one/line two", {4000, TutorialTextEvent, 0, 0, 0, {"line one", "line two"}}},
        {"3000,text,a//b", {3000, TutorialTextEvent, 0, 0, 0, {"a", "b"}}},
        {"3000,text,a/b/c/d", {3000, TutorialTextEvent, 0, 0, 0, {"a", "b", "c"}}},
        {"3000,text,x,y", {3000, TutorialTextEvent, 0, 0, 0, {"x"}}},
        {"3000,text", {3000, TutorialTextEvent, 0, 0, 0, {}}},
        {"1500,cursor,320,80,500", {1500, TutorialCursorEvent, 320, 80, 500, {}}},
        {"3000,,cursor,10,20,30", {3000, TutorialCursorEvent, 10, 20, 30, {}}},
        {"3000,cursor,10", {3000, TutorialCursorEvent, 10, 0, 0, {}}},
        {"3000,cursor,-5,x,99999999999", {3000, TutorialCursorEvent, -5, 0, INT_MAX, {}}},
        {"2500,click,1", {2500, TutorialClickEvent, 1, 0, 0, {}}},
        {"2500,click", {2500, TutorialClickEvent, 0, 0, 0, {}}},
        {"9000,end", {9000, TutorialEndEvent, 0, 0, 0, {}}},
        {"3000,Text,a", {3000, TutorialOtherEvent, 0, 0, 0, {}}},
        {"3000,wait,a", {3000, TutorialOtherEvent, 0, 0, 0, {}}},
        {"x,end", {0, TutorialEndEvent, 0, 0, 0, {}}},
        {"5000", {5000, TutorialTextEvent, 0, 0, 0, {}}},
        {"", {0, TutorialTextEvent, 0, 0, 0, {}}},
    };
    // The empty line after the three ball lines ends the ball section; every line ends in CR LF as
    // the game's files do.
    std::string file = BallLines(3) + "\r\n";
    for (const Case& c : cases) file += std::string(c.line) + "\r\n";
    Write("data/tutorial_script.txt", file);
    LoadTutorialScript();
    int i = 0;
    // Slot i matches case i because every line, even an empty one, takes one event slot.
    for (const Case& c : cases) ExpectTutorialEvent(i++, c.event, c.line);
    // Events that were not read: empty text events at time 0.
    ExpectTutorialEvent(i, {0, TutorialTextEvent, 0, 0, 0, {}}, "unread");
    // The last slot is checked as well, so the whole table is expected to be cleared before
    // reading.
    ExpectTutorialEvent(TutorialEventCount - 1, {0, TutorialTextEvent, 0, 0, 0, {}}, "last");
    // BallLines(3) gives ball 2 key 2 and colour 2 % 4 = 2; ball 3 has no line.
    EXPECT_EQ(TutorialBalls[2].key, 2);
    EXPECT_EQ(TutorialBalls[2].colour, 2);
    EXPECT_EQ(TutorialBalls[3].key, 0) << "balls without a line stay 0";
}

// Each case rewrites or removes the same file and reloads into the same tables, so each seed and
// slot is checked against its default. A value left over from an earlier case therefore fails.
TEST_F(ScriptLoad, TutorialFilesOfEveryShape) {
    std::string longText(250, 'a');
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        int balls;          // seeds read (keys 0..balls-1 from BallLines)
        std::vector<TextEvent> events;
    };
    // In the long-line case "1,text," is 7 bytes, so the first 199 bytes hold 192 'a's as text.
    // The remaining 58 'a's come back as another line whose time does not scan, giving a text
    // event at time 0 with no lines.
    const std::vector<Case> cases = {
        {"missing", "", 0, {}},
        {"ends inside the ball section", BallLines(5), 5, {}},
        {"ends inside, last line without CR LF", BallLines(4) + "4,0", 5, {}},
        {"a line of spaces is a ball (key 0)", BallLines(2) + "  \r\n\r\n1,end\r\n", 2, {{1, TutorialEndEvent, 0, 0, 0, {}}}},
        {"100 balls, then an empty line is event 0", BallLines(100) + "\r\n7,end\r\n", 100,
         {{0, TutorialTextEvent, 0, 0, 0, {}}, {7, TutorialEndEvent, 0, 0, 0, {}}}},
        {"100 balls and no events", BallLines(100), 100, {}},
        {"last event line without CR LF", BallLines(1) + "\r\n5,end", 1, {{5, TutorialEndEvent, 0, 0, 0, {}}}},
        {"a line longer than 199 bytes goes on as the next line",
         BallLines(1) + "\r\n1,text," + longText + "\r\n", 1,
         {{1, TutorialTextEvent, 0, 0, 0, {std::string(192, 'a')}}, {0, TutorialTextEvent, 0, 0, 0, {}}}},
    };
    for (const Case& c : cases) {
        if (c.bytes.empty()) {
            Remove("data/tutorial_script.txt");
        } else {
            Write("data/tutorial_script.txt", c.bytes);
        }
        LoadTutorialScript();
        for (int i = 0; i < BallCount; i++) {
            // BallLines gives ball i the key i, so seeds below balls carry their index and all the
            // others must be 0.
            int key = i < c.balls ? i : 0;
            ASSERT_EQ(TutorialBalls[i].key, key) << c.what << " ball " << i;
        }
        for (int i = 0; i < TutorialEventCount; i++) {
            TextEvent want = i < int(c.events.size()) ? c.events[i] : TextEvent{0, TutorialTextEvent, 0, 0, 0, {}};
            ExpectTutorialEvent(i, want, std::string(c.what) + " event " + std::to_string(i));
            // The test stops at the first failure so that one broken case does not report all its
            // remaining slots and the cases after it.
            if (HasFailure()) return;
        }
    }
}

// There are 120 cursor lines, line i at time i + 1 with a = i. The 100th line must land in slot
// 99, with time 100 and a 99.
TEST_F(ScriptLoad, TutorialReadsAtMostAHundredEvents) {
    std::string file = BallLines(1) + "\r\n";
    for (int i = 0; i < 120; i++) file += std::to_string(i + 1) + ",cursor," + std::to_string(i) + ",0,0\r\n";
    Write("data/tutorial_script.txt", file);
    LoadTutorialScript();
    EXPECT_EQ(TutorialEvents[99].time, 100);
    EXPECT_EQ(TutorialEvents[99].a, 99);
}

// Compares slot index of demo row demo field by field; demo events have no text.
void ExpectDemoEvent(int demo, int index, const DemoEvent& want, const std::string& context) {
    const DemoEvent& e = DemoEvents[demo][index];
    EXPECT_EQ(e.time, want.time) << context;
    EXPECT_EQ(e.kind, want.kind) << context;
    EXPECT_EQ(e.a, want.a) << context;
    EXPECT_EQ(e.b, want.b) << context;
    EXPECT_EQ(e.c, want.c) << context;
}

// Demo files carry exactly 100 ball lines and no blank separator, so the event lines follow at
// once. Kinds match in exact case, and "text" is not a demo kind. A line with no kind, or an empty
// line, is a cursor event rather than a text event as in the tutorial.
TEST_F(ScriptLoad, DemoEventLines) {
    struct Case {
        const char* line;
        DemoEvent event;
    };
    const Case cases[] = {
        {"1200,cursor,213,80,400", {1200, DemoCursorEvent, 213, 80, 400}},
        {"1700,click,1", {1700, DemoClickEvent, 1, 0, 0}},
        {"1700,,,click,,2", {1700, DemoClickEvent, 2, 0, 0}},
        {"1800,text,hello", {1800, DemoOtherEvent, 0, 0, 0}},
        {"1900,Click,1", {1900, DemoOtherEvent, 0, 0, 0}},
        {"2000", {2000, DemoCursorEvent, 0, 0, 0}},  // a jump to (0, 0)
        {"", {0, DemoCursorEvent, 0, 0, 0}},
        {"2100,end", {2100, DemoEndEvent, 0, 0, 0}},
    };
    std::string file = BallLines(100);
    for (const Case& c : cases) file += std::string(c.line) + "\r\n";
    // The same file is written for every demo number from 1 to DemoCount, so each row of
    // DemoEvents must match the table.
    for (int n = 1; n <= DemoCount; n++) Write("data/demo/demo" + std::to_string(n) + ".txt", file);
    LoadDemos();
    for (int d = 0; d < DemoCount; d++) {
        int i = 0;
        for (const Case& c : cases) ExpectDemoEvent(d, i++, c.event, c.line);
        ExpectDemoEvent(d, i, {0, DemoCursorEvent, 0, 0, 0}, "unread");
        // Ball 99 from BallLines has key 99 and colour 99 % 4 = 3.
        EXPECT_EQ(DemoBalls[d][99].key, 99);
        EXPECT_EQ(DemoBalls[d][99].colour, 3);
    }
}

TEST_F(ScriptLoad, DemoFilesMissingOrCutOff) {
    // Each demo's first event tells it apart: time 10 * N.
    auto demo = [](int n) { return BallLines(100) + std::to_string(10 * n) + ",click,1\r\n"; };
    struct Case {
        const char* what;
        int missing;  // demo number without a file, 0 for none
        int cutOff;   // demo number whose file ends in its ball section, 0 for none
    };
    // A missing file must leave an end event at time 0 and zero seeds, and the demos after it
    // still load. A file cut off in its ball section keeps the seeds it read, but it and every
    // demo after it are left cleared.
    const Case cases[] = {{"all there", 0, 0}, {"demo7 missing", 7, 0}, {"demo3 cut off", 0, 3}};
    for (const Case& c : cases) {
        // Every case rewrites all the files, so a file removed or cut short in an earlier case is
        // restored.
        for (int n = 1; n <= DemoCount; n++) {
            std::string name = "data/demo/demo" + std::to_string(n) + ".txt";
            if (n == c.missing) {
                Remove(name);
            } else if (n == c.cutOff) {
                Write(name, BallLines(40));
            } else {
                Write(name, demo(n));
            }
        }
        LoadDemos();
        for (int n = 1; n <= DemoCount; n++) {
            std::string context = std::string(c.what) + ", demo " + std::to_string(n);
            // Seed 99 is the last ball line of a complete file, so it shows whether the whole ball
            // section was read.
            const BallSeed& last = DemoBalls[n - 1][99];
            if (n == c.missing) {
                ExpectDemoEvent(n - 1, 0, {0, DemoEndEvent, 0, 0, 0}, context);
                EXPECT_EQ(last.key, 0) << context;
            } else if (n == c.cutOff) {
                ExpectDemoEvent(n - 1, 0, {0, DemoCursorEvent, 0, 0, 0}, context);
                // BallLines(40) fills seeds 0 to 39, so seed 39 has key 39 while seed 99 stays 0.
                EXPECT_EQ(DemoBalls[n - 1][39].key, 39) << context;
                EXPECT_EQ(last.key, 0) << context;
            } else if (c.cutOff != 0 && n > c.cutOff) {
                // Never read: seeds 0 and events cleared.
                ExpectDemoEvent(n - 1, 0, {0, DemoCursorEvent, 0, 0, 0}, context);
                EXPECT_EQ(DemoBalls[n - 1][1].key, 0) << context;
            } else {
                // A complete demo's first event must carry its own time, for example 20 for demo
                // 2.
                ExpectDemoEvent(n - 1, 0, {10 * n, DemoClickEvent, 1, 0, 0}, context);
                EXPECT_EQ(last.key, 99) << context;
            }
        }
    }
}

// There are 2100 lines with time i, and only the first DemoEventCount are kept. The last slot must
// hold the line with time 1999, the 2000th, and nothing after it.
TEST_F(ScriptLoad, DemoReadsAtMostTwoThousandEvents) {
    std::string file = BallLines(100);
    for (int i = 0; i < 2100; i++) file += std::to_string(i) + ",click,1\r\n";
    Write("data/demo/demo1.txt", file);
    LoadDemos();
    ExpectDemoEvent(0, DemoEventCount - 1, {1999, DemoClickEvent, 1, 0, 0}, "last slot");
}

}  // namespace
