/*
 * Reads the recorder's manifest into entries, one per non-comment line, splitting each line at its
 * first '|' into key=value input pairs and an optional expectation. FormatExpectation writes an
 * expectation back in the same text form, and the Input helpers read one key of an entry's input
 * map as an int, a double or a "lo-hi" range, falling back when the key is absent.
 */
#include "demo_recorder/manifest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Splits on whitespace and then at the first '=', so "a=b=c" gives key "a" with value "b=c";
// tokens without '=' are dropped, and a repeated key keeps its last value.
void ParsePairs(const std::string& text, std::map<std::string, std::string>* out) {
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        size_t eq = token.find('=');
        if (eq != std::string::npos) (*out)[token.substr(0, eq)] = token.substr(eq + 1);
    }
}

// Empty items and "-" are skipped, so the "-" that FormatExpectation writes for no drops reads
// back as an empty list; other non-numeric items become 0 through atoi.
std::vector<int> ParseList(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty() && item != "-") out.push_back(std::atoi(item.c_str()));
    }
    return out;
}
}  // namespace

bool ReadManifest(const std::string& path, std::vector<ManifestEntry>* entries, std::vector<std::string>* comments) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Drops a trailing CR so files with CR LF line ends parse like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') {
            // Blank and '#' lines go to comments in file order and never become entries.
            if (comments != nullptr) comments->push_back(line);
            continue;
        }
        ManifestEntry e;
        size_t bar = line.find('|');
        // With no '|', bar is npos and the whole line is input.
        e.line = line.substr(0, bar);
        while (!e.line.empty() && e.line.back() == ' ') e.line.pop_back();
        ParsePairs(e.line, &e.input);
        // A missing "demo" key is inserted with an empty value by operator[], so demo reads as 0.
        e.demo = std::atoi(e.input["demo"].c_str());
        if (bar != std::string::npos) {
            std::map<std::string, std::string> x;
            ParsePairs(line.substr(bar + 1), &x);
            // Only a "score" key makes an expectation; any other missing key reads as 0 or as no
            // drops.
            if (x.count("score") != 0) {
                e.hasExpectation = true;
                e.expect.score = std::atoi(x["score"].c_str());
                e.expect.balls = std::atoi(x["balls"].c_str());
                e.expect.endState = std::atoi(x["end"].c_str());
                e.expect.drops = ParseList(x["drops"]);
            }
        }
        entries->push_back(e);
    }
    return true;
}

// Example: score 15230, balls 100, end 2, drops {3,12} gives "score=15230 balls=100 end=2
// drops=3,12", which ParsePairs and ParseList read back to the same values.
std::string FormatExpectation(const DemoExpectation& e) {
    std::string s = "score=" + std::to_string(e.score) + " balls=" + std::to_string(e.balls) +
                    " end=" + std::to_string(e.endState) + " drops=";
    for (size_t i = 0; i < e.drops.size(); i++) s += (i ? "," : "") + std::to_string(e.drops[i]);
    if (e.drops.empty()) s += "-";
    return s;
}

// A key that is present but not a number gives 0 rather than the fallback.
int InputInt(const ManifestEntry& e, const std::string& key, int fallback) {
    auto it = e.input.find(key);
    return it == e.input.end() ? fallback : std::atoi(it->second.c_str());
}

double InputDouble(const ManifestEntry& e, const std::string& key, double fallback) {
    auto it = e.input.find(key);
    return it == e.input.end() ? fallback : std::atof(it->second.c_str());
}

// Leaves lo and hi untouched when the key is missing or has no '-'; "200-400" splits at the first
// dash into 200 and 400.
void InputRange(const ManifestEntry& e, const std::string& key, int* lo, int* hi) {
    auto it = e.input.find(key);
    if (it == e.input.end()) return;
    size_t dash = it->second.find('-');
    if (dash == std::string::npos) return;
    *lo = std::atoi(it->second.substr(0, dash).c_str());
    *hi = std::atoi(it->second.substr(dash + 1).c_str());
}
