/*
 * Plays a whole game on the rule model as a beam search, one window per arriving ball. Each window
 * first inserts the next ball into every kept state, then grows the states by up to maxPerWindow
 * single rotations, pruning each level and then the window's whole pool with Keep. Every window's
 * kept list is stored in history, and each node's parent indexes the previous window's list, so
 * the final state can be traced back into per-window rotation lists. PlayPlan then replays those
 * lists on a fresh model to fill the score and drops.
 */
#include "demo_recorder/search.h"

#include <algorithm>
#include <unordered_set>

namespace {
constexpr int GameOverHeight = 6;
constexpr int BallPoints = 50;

struct Node {
    ModelTree tree;
    int score;
    int parent;           // index in the previous window's kept list, -1 for the start
    int8_t moves;         // rotations this window
    Rotation rotation[3];
    double worth;
};

// Scores a state for pruning: its points, plus potential times the largest value of a subtree
// whose root matches a child, where a subtree of n balls counts (n-2)²·10 (five balls give 90),
// plus a bonus per same-colour parent-child pair and per ball in the tree, minus a penalty at
// height 4 or at height 5 and above.
double Worth(const ModelTree& t, int score, const SearchParams& p) {
    double best = 0;
    int pairs = 0;
    for (int i = 0; i < t.arrived; i++) {
        if (t.fallen[i]) continue;
        int l = t.left[i], r = t.right[i];
        bool lm = l != ModelNone && t.colour[l] == t.colour[i];
        bool rm = r != ModelNone && t.colour[r] == t.colour[i];
        pairs += int(lm) + int(rm);
        if (lm || rm) {
            int n = ModelSubtreeSize(t, i);
            double drop = double(n - 2) * (n - 2) * 10.0;
            if (drop > best) best = drop;
        }
    }
    int h = ModelHeight(t);
    double w = score + p.potential * best + p.pairs * pairs + p.size * ModelSize(t);
    if (h >= 5) w -= p.height5;
    if (h == 4) w -= p.height4;
    return w;
}

// Expands one state by every single rotation that keeps the game alive.
void Expand(const Node& from, int fromIndex, const SearchParams& p, std::vector<Node>& out) {
    const ModelTree& t = from.tree;
    for (int b = 0; b < t.arrived; b++) {
        if (t.fallen[b]) continue;
        for (int dir = 0; dir < 2; dir++) {
            bool left = dir == 0;
            // A left rotation needs a right child and a right rotation a left child; without one
            // there is nothing to rotate.
            if ((left ? t.right[b] : t.left[b]) == ModelNone) continue;
            // The copy carries the window's earlier rotations, so moves counts up across the
            // levels of one window.
            Node n = from;
            // fromIndex is passed down unchanged from the window's first level, so every deeper
            // state still points to the same entry of the previous window.
            n.parent = fromIndex;
            if (!ModelRotate(n.tree, b, left)) continue;
            n.score += ModelRemoveMatches(n.tree, nullptr);
            if (ModelHeight(n.tree) >= GameOverHeight) continue;
            n.rotation[n.moves++] = Rotation{b, left};
            n.worth = Worth(n.tree, n.score, p);
            out.push_back(n);
        }
    }
}

// Keeps the best states, merged by tree, plus a reserve of the lowest trees.
void Keep(std::vector<Node>& nodes, const SearchParams& p) {
    // Stable: equal worths keep their order, so the plan is the same with any
    // standard library.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.worth > b.worth; });
    std::vector<Node> kept;
    std::unordered_set<uint64_t> seen;
    std::vector<Node> rest;
    for (Node& n : nodes) {
        // States with the same tree and score count as one; the list is sorted, so the one kept
        // has the highest worth.
        uint64_t h = ModelHash(n.tree) ^ uint64_t(n.score) * 0x9e3779b97f4a7c15ULL;
        if (!seen.insert(h).second) continue;
        // With beam 200 and reserve 20, the first 180 distinct states by worth are kept outright
        // and the others wait for the reserve.
        if (int(kept.size()) < p.beam - p.reserve) {
            kept.push_back(n);
        } else {
            rest.push_back(n);
        }
    }
    // Height weighs a thousand times a ball: height 3 with 12 balls (3012) comes before height 4
    // with 2 balls (4002).
    std::stable_sort(rest.begin(), rest.end(), [](const Node& a, const Node& b) {
        return ModelHeight(a.tree) * 1000 + ModelSize(a.tree) < ModelHeight(b.tree) * 1000 + ModelSize(b.tree);
    });
    for (size_t i = 0; i < rest.size() && int(kept.size()) < p.beam; i++) kept.push_back(rest[i]);
    nodes.swap(kept);
}
}  // namespace

SearchResult SearchGame(const int* keys, const int* colours, const SearchParams& p) {
    SearchResult result;
    std::vector<std::vector<Node>> history;  // the kept states of every window
    Node start{};
    ModelReset(start.tree, keys, colours);
    start.parent = -1;
    std::vector<Node> beam{start};
    for (int w = 0; w < ModelBalls; w++) {
        // The next ball arrives, its triple falls, then the window's rotations.
        std::vector<Node> arrived;
        for (size_t i = 0; i < beam.size(); i++) {
            Node n = beam[i];
            // parent is the state's index in the beam, which is also its index in the previous
            // window's history entry.
            n.parent = int(i);
            n.moves = 0;
            ModelInsertNext(n.tree);
            n.score += BallPoints + ModelRemoveMatches(n.tree, nullptr);
            if (ModelHeight(n.tree) >= GameOverHeight) continue;
            n.worth = Worth(n.tree, n.score, p);
            arrived.push_back(n);
        }
        // If every state dies, the result stays empty with survived false.
        if (arrived.empty()) return result;
        // all starts with the zero-rotation states, so doing nothing competes with one, two and
        // three rotations.
        std::vector<Node> all = arrived;
        std::vector<Node> level = arrived;
        for (int m = 0; m < p.maxPerWindow; m++) {
            std::vector<Node> next;
            // n.parent, not the position in level, is passed on, so deeper states keep pointing to
            // the window's beam entry.
            for (const Node& n : level) Expand(n, n.parent, p, next);
            if (next.empty()) break;
            // Each level is pruned before it is expanded, which keeps the work per level bounded
            // by the beam size.
            Keep(next, p);
            all.insert(all.end(), next.begin(), next.end());
            level.swap(next);
        }
        Keep(all, p);
        history.push_back(all);
        beam = all;
    }
    // Walk back from the best final state.
    const Node* best = &history.back()[0];
    for (const Node& n : history.back()) {
        if (n.score > best->score) best = &n;
    }
    result.windows.assign(ModelBalls, {});
    const Node* at = best;
    for (int w = ModelBalls - 1; w >= 0; w--) {
        result.windows[w].assign(at->rotation, at->rotation + at->moves);
        // history[w-1] is the beam this window started from, so parent indexes it; window 0
        // started from the single start state.
        if (w > 0) at = &history[w - 1][at->parent];
    }
    // The replay fills score, drops and dropWindows and confirms the plan on a fresh model.
    result.survived = PlayPlan(keys, colours, result);
    return result;
}

bool PlayPlan(const int* keys, const int* colours, SearchResult& plan) {
    ModelTree t;
    ModelReset(t, keys, colours);
    // Resetting the outputs lets the same plan be replayed more than once.
    plan.score = 0;
    plan.drops.clear();
    plan.dropWindows.clear();
    for (int w = 0; w < ModelBalls; w++) {
        ModelInsertNext(t);
        // Drops at the arrival and after each rotation are all tagged with this window.
        size_t before = plan.drops.size();
        plan.score += BallPoints + ModelRemoveMatches(t, &plan.drops);
        // On false, score and drops hold only what was played before the failure.
        if (ModelHeight(t) >= GameOverHeight) return false;
        for (const Rotation& r : plan.windows[w]) {
            if (!ModelRotate(t, r.ball, r.left)) return false;
            plan.score += ModelRemoveMatches(t, &plan.drops);
            if (ModelHeight(t) >= GameOverHeight) return false;
        }
        for (size_t i = before; i < plan.drops.size(); i++) plan.dropWindows.push_back(w);
    }
    return true;
}
