// Comparing the kit's frame buffer with a reference PNG kept in tests/reference.
//
// The frame must match tests/reference/<name>.png exactly. On a mismatch the
// actual frame is written to <build folder>/<name>.actual.png and the failure
// tells how many pixels differ. With VANTREL_UPDATE_REFERENCES=1 in the
// environment the reference is (re)written from the frame instead: do that
// only on purpose, and look at the new picture before keeping it.
#pragma once

#include <gtest/gtest.h>

::testing::AssertionResult FrameMatchesReference(const char* name);

// EXPECT_TRUE(FrameMatchesReference(name)).
void ExpectFrameMatchesReference(const char* name);
