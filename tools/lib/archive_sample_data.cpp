/*
 * Builds repeatable test inputs from a seeded mt19937: the same seed and length always give the
 * same bytes.
 */
#include "lib/archive_sample_data.h"

#include <algorithm>
#include <random>
#include <string>

std::vector<uint8_t> SampleRandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    // Each byte is the low 8 bits of one draw.
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

std::vector<uint8_t> SampleTextBytes(size_t n, uint32_t seed) {
    static const char* const syllables[] = {"ka", "ri", "to", "men", "sa", "lo", "ve", "tra", "el", "on",
                                            "us", "qu", "ba", "ne", "di", "rem", "st", "an", "po", "ix"};
    std::mt19937 rng(seed);
    std::vector<std::string> words;
    for (int i = 0; i < 4000; i++) {
        int parts = 1 + static_cast<int>(rng() % 4);
        std::string word;
        for (int j = 0; j < parts; j++) word += syllables[rng() % 20];
        words.push_back(word);
    }
    std::vector<double> cumulative(words.size());
    double sum = 0;
    for (size_t i = 0; i < words.size(); i++) {
        // Word i weighs 1/(i+1); with 4000 words the weights sum to about 8.87, so the first word
        // makes up about 11% of the words.
        sum += 1.0 / static_cast<double>(i + 1);
        cumulative[i] = sum;
    }
    std::uniform_real_distribution<double> pick(0, sum);
    std::vector<uint8_t> out;
    out.reserve(n + 64);
    int inSentence = 0;
    while (out.size() < n) {
        // lower_bound turns the uniform draw into a word index; the min clamps a draw at the very
        // top.
        size_t index = static_cast<size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), pick(rng)) -
                                           cumulative.begin());
        std::string word = words[std::min(index, words.size() - 1)];
        // Every syllable starts with a lower-case letter, so this capitalises a sentence's first
        // word.
        if (inSentence == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out.insert(out.end(), word.begin(), word.end());
        inSentence++;
        // A sentence ends only after six words, then with chance 1/8; a quarter of the ends are
        // newlines.
        if (inSentence > 5 && rng() % 8 == 0) {
            out.push_back('.');
            out.push_back(rng() % 4 ? ' ' : '\n');
            inSentence = 0;
        } else if (rng() % 12 == 0) {
            out.push_back(',');
            out.push_back(' ');
        } else {
            out.push_back(' ');
        }
    }
    // The loop overshoots by up to a word and its punctuation; cutting to n may split the last
    // word.
    out.resize(n);
    return out;
}
