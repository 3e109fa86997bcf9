// Drives the title or the bonus pages frame by frame the way the frame loop
// does: poll the input, update, clear, draw, then play the requested effects,
// which come back by effect id.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/game/button_shown.h"
#include "common/game/frame_effects.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "menus/bonus.h"
#include "menus/title.h"
#include "platform/platform.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"

using Effects = std::set<int>;

struct MenuInput {
    int mouseX = 620;
    int mouseY = 10;
    int buttons = 0;  // bit 0 left, bit 1 right
    int key = -1;     // a key held down, if any
    bool active = true;
};

inline MenuInput ClickAt(int x, int y, int buttons = 1) {
    MenuInput input;
    input.mouseX = x;
    input.mouseY = y;
    input.buttons = buttons;
    return input;
}

class MenuFixture : public ::testing::Test {
protected:
    // The scene the fixture runs: the title (3) or the bonus pages (14).
    explicit MenuFixture(int scene) : scene_(scene) {}

    void SetUp() override {
        savedPlatform_ = PlatformCalls;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
        KitUseHeadless(1);
        SetWindowTitle("Vantrel menu test");
        ASSERT_NE(KitInit(), -1);
        LoadSounds();
        LoadCommonImages();
        LoadTitleImage();
        LoadBonusPages();
        ASSERT_NE(ButtonCellPixel(0), ButtonCellPixel(1));
        Release();
        // Anything but the scene's own number shows when it calls SetScene.
        SetScene(scene_);
    }

    void TearDown() override {
        Release();
        KitShutdown();
        PlatformCalls = savedPlatform_;
    }

    static void Release() {
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(620, 10, 0);
        KitHeadlessSetActive(1);
    }

    // One frame of the scene; gives the ids of the effects it started.
    Effects Frame(int dt, const MenuInput& input = MenuInput()) {
        KitHeadlessClearKeys();
        if (input.key >= 0) KitHeadlessSetKey(input.key, 1);
        KitHeadlessSetMouse(input.mouseX, input.mouseY, input.buttons);
        KitHeadlessSetActive(input.active ? 1 : 0);
        PollKeyboard();
        PollMouse();
        if (scene_ == SceneTitle) {
            UpdateTitle(dt);
        } else {
            UpdateBonus(dt);
        }
        ClearScreen(nullptr);
        if (scene_ == SceneTitle) {
            DrawTitle();
        } else {
            DrawBonus();
        }
        return PlayFrameEffects();
    }

    // A frame with the buttons up, so that the next press is a fresh one.
    Effects Idle(int dt = 16) { return Frame(dt); }

    static uint32_t Pixel(int x, int y) { return KitFramePixels()[y * KitScreenWidth + x] & 0xFFFFFFu; }

    // The frame's pixels in [x0, x1) x [y0, y1).
    static std::vector<uint32_t> Region(int x0, int y0, int x1, int y1) {
        std::vector<uint32_t> out;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) out.push_back(Pixel(x, y));
        }
        return out;
    }

    // Whether the frame is black all over (the last frame of a fade-out).
    static bool AllBlack() {
        const uint32_t* p = KitFramePixels();
        for (int i = 0; i < KitScreenWidth * KitScreenHeight; i++) {
            if ((p[i] & 0xFFFFFFu) != 0) return false;
        }
        return true;
    }

    int scene_;
    PlatformFunctions savedPlatform_{};
};
