// Rotations and the measures of the tree. Rotations change links only; the
// next layout moves the balls to their new places.
#include "play/ball_tree.h"

bool RotateAt(Ball*& link, int leftRotation) {
    Ball* q = link;
    if (q == nullptr) return false;
    if (leftRotation != 0) {
        Ball* r = q->right;
        if (r == nullptr) return false;
        q->right = r->left;
        r->left = q;
        link = r;
    } else {
        Ball* l = q->left;
        if (l == nullptr) return false;
        q->left = l->right;
        l->right = q;
        link = l;
    }
    return true;
}

bool RotateByKey(Ball*& link, int key, int leftRotation) {
    Ball** at = &link;
    while (*at != nullptr) {
        Ball* p = *at;
        if (p->key < key) {
            at = &p->right;
        } else if (p->key > key) {
            at = &p->left;
        } else {
            return RotateAt(*at, leftRotation);
        }
    }
    return false;
}

bool RotateBall(int key, int leftRotation) { return RotateByKey(TreeRoot, key, leftRotation); }

// The recursive walks below go at most as deep as the tree, which holds at
// most the 100 pool balls.
int CountSubtree(const Ball* ball) {
    if (ball == nullptr) return 0;
    return 1 + CountSubtree(ball->left) + CountSubtree(ball->right);
}

int SubtreeHeight(const Ball* ball) {
    if (ball == nullptr) return 0;
    int l = SubtreeHeight(ball->left);
    int r = SubtreeHeight(ball->right);
    return 1 + (l > r ? l : r);
}

int TreeHeight() { return SubtreeHeight(TreeRoot); }
