-- Meadow 7's new board element: ice. A window points at one
-- of them, the screen dimmed around its cell.
-- Profiles saved before each level had its own lessons kept this one as
-- the third of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 2 }
lessons = {
    -- The left ice block; the panel above, clear of both blocks.
    { class = "InfoLesson", data = {
        level = "meadow_7_lua", text = "TUTORIAL_ICE", isCell = 1, target = {2, 5}, hor = "270", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
