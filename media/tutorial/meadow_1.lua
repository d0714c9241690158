-- Meadow 1's lessons: the swap, the goals and the moves. Upright, the arrows
-- point at the panels off their centres, so that the lesson's panel under
-- them stays on the screen.
-- Profiles saved before each level had its own lessons kept these as the
-- first three of the first levels' sequence: its saved place stands in.
formerly = { sequence = "tutorial_first_levels_lua", first = 0 }
lessons = {
    { class = "DestroyChipLesson", data = {
        level = "meadow_1_lua", text = "TUTORIAL_SWAP",
        chips = { {2, 8}, {2, 9} },
        -- The panel right of the pair: the red chips left of it are the ones it talks about.
        hor = "0", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cells_v",
        padding = {6, 6}, offset = {-24, -24},
    } },
    { class = "InfoLesson", data = {
        level = "meadow_1_lua", text = "TUTORIAL_GOALS",
        targetH = {356, 136}, targetV = {240, 236},
        hor = "0", ver = "90",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_goals",
        horMaskOffset = {-320, -116}, verMaskOffset = {-224, -206},
    } },
    { class = "InfoLesson", data = {
        level = "meadow_1_lua", text = "TUTORIAL_MOVES",
        targetH = {316, 357}, targetV = {490, 236},
        hor = "0", ver = "90",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_moves",
        horMaskOffset = {-240, -117}, verMaskOffset = {-214, -206},
    } },
}
