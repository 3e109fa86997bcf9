// Shared set-up for the renderer's tests: a clean frame and draw state, pictures
// made from pixel lists, and an independent statement of the blend formula.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/image_table.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"

// Every test starts from a black frame, full brightness, opaque drawing and an
// empty image table.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawing(); }
    void TearDown() override { ResetDrawing(); }

    static void ResetDrawing() {
        SetBrightness(255, 255, 255);
        SetBlend(0, 0);
        ClearScreen(nullptr);
        kitdraw::ReleaseAllImages();
    }

    static uint32_t Pixel(int x, int y) { return KitFramePixels()[y * KitScreenWidth + x]; }
    static void Fill(uint32_t colour) {
        uint32_t* frame = KitFramePixels();
        for (int i = 0; i < KitScreenWidth * KitScreenHeight; i++) frame[i] = colour;
    }
    // Pixels that are not black.
    static int LitPixels() {
        int lit = 0;
        for (int i = 0; i < KitScreenWidth * KitScreenHeight; i++) lit += KitFramePixels()[i] != 0;
        return lit;
    }

    // A picture of one colour (0xAARRGGBB).
    static int SolidImage(int width, int height, uint32_t argb) {
        std::vector<uint32_t> pixels(size_t(width) * height, argb);
        return kitdraw::CreateImageFromPixels(pixels.data(), width, height);
    }
    // A picture whose every pixel tells its place: red = x, green = y, blue 7,
    // alpha 255.
    static int CoordinateImage(int width, int height) {
        std::vector<uint32_t> pixels(size_t(width) * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                pixels[size_t(y) * width + x] = 0xFF000007u | (uint32_t(x) << 16) | (uint32_t(y) << 8);
        return kitdraw::CreateImageFromPixels(pixels.data(), width, height);
    }
};

// The blend of one channel, stated with floating point: round((s*a + d*(255-a)) / 255).
inline uint32_t ExpectedChannel(uint32_t s, uint32_t d, uint32_t a) {
    return uint32_t(std::lround((double(s) * a + double(d) * (255 - a)) / 255.0));
}
inline uint32_t ExpectedMix(uint32_t src, uint32_t dst, uint32_t a) {
    return (ExpectedChannel((src >> 16) & 255, (dst >> 16) & 255, a) << 16) |
           (ExpectedChannel((src >> 8) & 255, (dst >> 8) & 255, a) << 8) |
           ExpectedChannel(src & 255, dst & 255, a);
}
// A channel scaled by a brightness, rounded.
inline uint32_t Scaled(uint32_t c, uint32_t v) {
    return uint32_t(std::lround(double(c) * v / 255.0));
}
