-- Meadow 3's lessons: its tiles, then the time limit, in one step.
-- Profiles saved before each level had its own lessons kept this step as the
-- fourth of the first levels' sequence: its saved place stands in.
formerly = { sequence = "tutorial_first_levels_lua", first = 3 }
lessons = {
    { class = "MultiLesson", data = {
        { class = "InfoLesson", data = {
            level = "meadow_3_lua", text = "TUTORIAL_TILES",
            targetH = {356, 136}, targetV = {240, 236},
            hor = "0", ver = "90",
            maskFile = "tutorial_sprites_lua", maskTable = "mask_goals",
            horMaskOffset = {-320, -116}, verMaskOffset = {-224, -206},
        } },
        { class = "InfoLesson", data = {
            level = "meadow_3_lua", text = "TUTORIAL_TIME",
            targetH = {316, 357}, targetV = {490, 236},
            hor = "0", ver = "90",
            maskFile = "tutorial_sprites_lua", maskTable = "mask_moves",
            horMaskOffset = {-240, -117}, verMaskOffset = {-214, -206},
        } },
    } },
}
