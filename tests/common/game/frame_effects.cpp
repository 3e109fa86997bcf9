/*
 * Plays the frame's requested effects, then collects the ids whose handle matches a one-shot sound
 * event of kind 0 that the headless kit recorded since its events were cleared.
 */
#include "common/game/frame_effects.h"

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "shell/sound_bank.h"

std::set<int> PlayFrameEffects() {
    KitHeadlessClearSoundEvents();
    PlayRequestedSoundEffects();
    std::set<int> effects;
    for (int i = 0; i < KitHeadlessSoundEventCount(); i++) {
        const KitSoundEvent& e = KitHeadlessSoundEvents()[i];
        if (e.kind != 0 || e.playType != KitPlayOnce) continue;
        for (int id = 0; id < 10; id++) {
            if (GetSoundEffectHandle(id) == e.handle) effects.insert(id);
        }
    }
    return effects;
}
