-- The board's elements, each explained the first time a level brings it: a
-- window that points at one of them, the screen dimmed around its cell. The
-- levels come in road order, so one sequence holds them all; on a level that
-- brings two, the second opens as the first closes. Each panel stands where it hides
-- none of the elements it talks about.
local function cell(level, text, x, y, hor, ver)
    return { class = "InfoLesson", data = {
        level = level, text = text, isCell = 1, target = {x, y}, hor = hor, ver = ver,
        maskFile = "tutorial_sprites_lua", maskTable = "mask_cell", maskOffset = {-62, -62},
    } }
end

lessons = {
    -- The middle stone of the wall line; the panel below it, under both lines.
    cell("meadow_2_lua", "TUTORIAL_WALLS", 4, 6, "90", "90"),
    -- The acorn; the panel above, away from its way down.
    cell("meadow_4_lua", "TUTORIAL_FALLING", 4, 5, "270", "270"),
    -- The left ice block; the panel above, clear of both blocks.
    cell("meadow_7_lua", "TUTORIAL_ICE", 2, 5, "270", "270"),
    -- The generator; the panel above the board's top rows.
    cell("meadow_8_lua", "TUTORIAL_GENERATOR", 4, 4, "270", "270"),
    -- A rising gem of the upper row; the panel above, clear of the others.
    cell("meadow_8_lua", "TUTORIAL_CHIP_UP", 1, 6, "270", "270_right"),
    -- The left bomb; the panel below it, clear of the right one.
    cell("meadow_9_lua", "TUTORIAL_CHAIN_BOMB", 1, 3, "90", "270_right"),
    -- A chained gem of the upper ring; the panel below it.
    cell("glade_1_lua", "TUTORIAL_CHAINS", 3, 3, "90", "90"),
    -- The pond's middle; the panel above it.
    cell("glade_1_lua", "TUTORIAL_POND", 4, 5, "270", "270"),
    -- A strong wall of the lower pair; the panel below, clear of all four.
    cell("glade_2_lua", "TUTORIAL_STRONG_WALLS", 2, 6, "90", "90"),
}
