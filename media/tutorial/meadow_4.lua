-- Meadow 4's new board element: the falling acorn. A window points at one
-- of them, the screen dimmed around its cell.
-- Profiles saved before each level had its own lessons kept this one as
-- the second of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 1 }
lessons = {
    -- The acorn; the panel above, away from its way down.
    { class = "InfoLesson", data = {
        level = "meadow_4_lua", text = "TUTORIAL_FALLING", isCell = 1, target = {4, 5}, hor = "270", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
