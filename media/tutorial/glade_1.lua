-- Glade 1's new board elements: chains, then the hole in the board. A window
-- points at each, the screen dimmed around its cell; the second opens as the
-- first closes.
-- Profiles saved before each level had its own lessons kept these as the
-- seventh and eighth of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 6 }
lessons = {
    -- A chained chip of the upper ring; the panel below it.
    { class = "InfoLesson", data = {
        level = "glade_1_lua", text = "TUTORIAL_CHAINS", isCell = 1, target = {3, 3}, hor = "90", ver = "90",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
    -- The hole's middle; the panel above it.
    { class = "InfoLesson", data = {
        level = "glade_1_lua", text = "TUTORIAL_HOLE", isCell = 1, target = {4, 5}, hor = "270", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
