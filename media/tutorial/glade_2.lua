-- Glade 2's new board element: strong walls. A window points at one
-- of them, the screen dimmed around its cell.
-- Profiles saved before each level had its own lessons kept this one as
-- the ninth of the board elements' sequence: its saved place stands in.
formerly = { sequence = "tutorial_board_elements_lua", first = 8 }
lessons = {
    -- A strong wall of the lower pair; the panel below, clear of all four.
    { class = "InfoLesson", data = {
        level = "glade_2_lua", text = "TUTORIAL_STRONG_WALLS", isCell = 1, target = {2, 6}, hor = "90", ver = "90",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } },
}
