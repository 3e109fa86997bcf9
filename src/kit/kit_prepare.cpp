// The one-off work of text and dates, done while the game loads.
#include <time.h>

#include "kit/kit.h"
#include "kit/text_font.h"
#include "kit/text_sjis.h"

void KitPrepareForFrames() {
    // The code page tables are built by the first decode, even without a font.
    unsigned char space = ' ';
    int used = 0;
    kitdraw::DecodeCp932(&space, 1, &used);
    // Finding and opening the font uses the heap; glyphs are rendered later,
    // on first use, into memory set aside for them.
    kitdraw::PrepareFont();
    // The first local time reads the time zone; later ones reuse it.
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
}
