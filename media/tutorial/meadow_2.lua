-- Meadow 2's new board element: the walls. A window points at one
-- of them, the screen dimmed around its cell.
-- Profiles saved before each level had its own lessons kept this one as
-- the first of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 0 }
lessons = {
    -- The middle stone of the wall line; the panel below it, under both lines.
    { class = "InfoLesson", data = {
        level = "meadow_2_lua", text = "TUTORIAL_WALLS", isCell = 1, target = {4, 6}, hor = "90", ver = "90",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
