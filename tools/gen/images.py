#!/usr/bin/python3
"""Writes every picture of the game into data/image/ from code alone.

Usage: /usr/bin/python3 tools/gen/images.py [output folder]

The output is deterministic: fixed seeds, no clock, no PNG time or text
chunks, so running it twice gives the same bytes. Every file is an 8-bit
RGBA PNG; the pictures the game draws opaque (back, num, button) have alpha
255 throughout.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from images_balls import make_balls                     # noqa: E402
from images_common import save                          # noqa: E402
from images_play import (make_bar, make_circle, make_clear, make_count,  # noqa: E402
                         make_demoplay, make_gameover, make_pause)
from images_script import make_cursor, make_mouse, make_tutorialframe  # noqa: E402
from images_result import make_bigkbd, make_ranking, make_result, make_smallkbd  # noqa: E402
from images_shared import make_back, make_button, make_icon, make_num  # noqa: E402
from images_title import make_title                     # noqa: E402
from images_menus import (make_omake, make_omake_main_frame,  # noqa: E402
                          make_omake_title_frame)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "image")
    back = make_back()
    pictures = [
        ("back.png", back),                 # every scene's backdrop
        ("num.png", make_num()),            # digit glyphs for scores, counts, dates
        ("button.png", make_button(back)),  # the two-state menu button
        ("icon.png", make_icon()),          # the window icon
        ("balls.png", make_balls()),        # the four ball colours and the grey ball
        ("circle.png", make_circle()),      # the countdown's pie gauge
        ("count.png", make_count()),        # GO!, 1, 2, 3
        ("pause.png", make_pause()),        # the pause menu's heading
        ("gameover.png", make_gameover()),  # sign after game over
        ("clear.png", make_clear()),        # sign after a clear
        ("demoplay.png", make_demoplay()),  # sign during the demo
        ("bar.png", make_bar()),            # the ball timer bar, empty and full
        ("title.png", make_title()),        # the game's name on the title screen
        ("cursor.png", make_cursor()),      # the scripted modes' drawn cursor
        ("mouse.png", make_mouse()),        # the tutorial's mouse with its pressed button
        ("tutorialframe.png", make_tutorialframe()),  # the tutorial's text panel
        ("bigkbd.png", make_bigkbd(back)),  # the name keyboard's side buttons, normal and lit
        ("smallkbd.png", make_smallkbd(back)),  # the name keyboard's blank key cap
        ("result.png", make_result()),      # the result scene's heading
        ("ranking.png", make_ranking()),    # the ranking screen's heading
        ("omake.png", make_omake()),        # the bonus pages' heading
        ("omaketitleframe.png", make_omake_title_frame(back)),  # behind a bonus page's title
        ("omakemainframe.png", make_omake_main_frame(back)),    # behind its ten lines
    ]
    for name, img in pictures:
        save(img, os.path.join(out, name))
        print("%-14s %dx%d" % (name, img.size[0], img.size[1]))


if __name__ == "__main__":
    main()
