/*
 * Compares the kit's screen-sized frame, pixel by pixel, against a PNG in the source tree, or
 * overwrites that PNG when the update variable is set. On a missing, unreadable or wrongly sized
 * reference, or on any differing pixel, the frame is saved into the build folder and the failure
 * message names that file.
 */
#include "common/reference_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace {

bool UpdatingReferences() {
    const char* value = std::getenv("VANTREL_UPDATE_REFERENCES");
    // Only the exact value 1 turns updating on; any other value, or an unset variable, compares
    // instead.
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

::testing::AssertionResult FrameMatchesReference(const char* name) {
    const std::string reference = std::string(VANTREL_SOURCE_DIR) + "/tests/reference/" + name + ".png";
    const std::string actual = std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png";
    if (UpdatingReferences()) {
        if (KitSaveFramePng(reference.c_str()) != 0)
            return ::testing::AssertionFailure() << "cannot write the reference " << reference;
        return ::testing::AssertionSuccess() << "reference " << reference << " written";
    }
    const int pixelCount = KitScreenWidth * KitScreenHeight;
    std::vector<uint32_t> expected(pixelCount);
    int width = 0, height = 0;
    int loaded = KitLoadPngPixels(reference.c_str(), expected.data(), pixelCount, &width, &height);
    // A reference of any other size is refused before comparing, so the index i means the same
    // screen position in both buffers.
    if (loaded != 0 || width != KitScreenWidth || height != KitScreenHeight) {
        KitSaveFramePng(actual.c_str());
        return ::testing::AssertionFailure()
               << "reference " << reference << " missing or not 640x480 (" << width << "x" << height
               << "); actual frame written to " << actual
               << " (run with VANTREL_UPDATE_REFERENCES=1 to create the reference)";
    }
    const uint32_t* frame = KitFramePixels();
    int differing = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < pixelCount; i++) {
        // The frame's top byte is masked off; the loaded reference pixels are compared as they
        // are.
        if ((frame[i] & 0x00FFFFFFu) != expected[i]) {
            if (differing == 0) {
                firstX = i % KitScreenWidth;
                firstY = i / KitScreenWidth;
            }
            differing++;
        }
    }
    // firstX and firstY are set only once a pixel differs, so past this return they index a real
    // differing pixel.
    if (differing == 0) return ::testing::AssertionSuccess();
    KitSaveFramePng(actual.c_str());
    char first[96];
    std::snprintf(first, sizeof first, "first at (%d, %d): frame %06X, reference %06X", firstX, firstY,
                  frame[firstY * KitScreenWidth + firstX] & 0xFFFFFFu,
                  expected[firstY * KitScreenWidth + firstX]);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << reference << ", "
                                         << first << "; actual frame written to " << actual;
}

void ExpectFrameMatchesReference(const char* name) {
    EXPECT_TRUE(FrameMatchesReference(name)) << "frame " << name;
}
