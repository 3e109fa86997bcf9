// Removal of single-colour triples: the whole subtree under a matching ball
// falls out of the tree as one piece, scores and shows a pop-up.
#include "play/ball_tree.h"

void StartSubtreeFall(Ball* ball, int distance, int duration) {
    if (ball == nullptr) return;
    ball->falling = 1;
    ball->fallDistance = distance;
    ball->fallElapsed = 0;
    ball->fallDuration = duration;
    StartSubtreeFall(ball->left, distance, duration);
    StartSubtreeFall(ball->right, distance, duration);
}

// Colours are compared as plain ints, so equal script colours outside 0..3
// match one another like real ones.
static bool IsMatch(const Ball* q) {
    return q->left != nullptr && q->right != nullptr && q->colour == q->left->colour &&
           q->colour == q->right->colour;
}

static void ShowScorePopup(int points, Ball* ball, int duration) {
    for (int i = 0; i < ScorePopupCount; i++) {
        ScorePopup& slot = ScorePopups[i];
        if (slot.duration <= 0) {
            slot.score = points;
            slot.ball = ball;
            slot.elapsed = 0;
            slot.duration = duration;
            return;
        }
    }
    // All slots taken: no pop-up, the points still count.
}

int RemoveMatchedSubtrees(Ball*& link) {
    int sum = 0;
    Ball** at = &link;
    // Pre-order: a ball, then its left subtree (recursively), then its right
    // subtree (by looping), so the recursion depth stays within the tree's.
    while (*at != nullptr) {
        Ball* q = *at;
        if (!IsMatch(q)) {
            sum += RemoveMatchedSubtrees(q->left);
            at = &q->right;
            continue;
        }
        int n = CountSubtree(q);
        // targetY is a laid-out level height (at most a few thousand), so the
        // product cannot overflow.
        int distance = BallParkY - q->targetY;
        int duration = distance * 200 / 60;
        StartSubtreeFall(q, distance, duration);
        int points = (n - 2) * (n - 2) * 10;
        ShowScorePopup(points, q, duration);
        q->removed = 1;
        *at = nullptr;  // the subtree keeps its own links and falls as one piece
        return sum + points;
    }
    return sum;
}

int RemoveMatches() { return RemoveMatchedSubtrees(TreeRoot); }
