-- Meadow 9's new board element: chain bombs. A window points at one
-- of them, the screen dimmed around its cell.
-- Profiles saved before each level had its own lessons kept this one as
-- the sixth of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 5 }
lessons = {
    -- The left bomb; the panel below it, clear of the right one.
    { class = "InfoLesson", data = {
        level = "meadow_9_lua", text = "TUTORIAL_CHAIN_BOMB", isCell = 1, target = {1, 3}, hor = "90", ver = "270_right",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
