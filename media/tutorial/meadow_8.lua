-- Meadow 8's new board elements: the generator, then the rising chips. A
-- window points at each, the screen dimmed around its cell; the second
-- opens as the first closes.
-- Profiles saved before each level had its own lessons kept these as the
-- fourth and fifth of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 3 }
lessons = {
    -- The generator; the panel above the board's top rows.
    { class = "InfoLesson", data = {
        level = "meadow_8_lua", text = "TUTORIAL_GENERATOR", isCell = 1, target = {4, 4}, hor = "270", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
    -- A rising chip of the upper row; the panel above, clear of the others.
    { class = "InfoLesson", data = {
        level = "meadow_8_lua", text = "TUTORIAL_CHIP_UP", isCell = 1, target = {1, 6}, hor = "270", ver = "270_right",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
