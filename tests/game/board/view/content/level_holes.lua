-- A 9x9 level whose field has holes of every kind: the corners cut in steps,
-- a notch in the left edge, a row of three holes and a single hole inside,
-- and two holes that meet only at a corner; fixed colours, so every picture
-- is known.
local layout = {
    "# # B R G Y M # #",
    "# B M Y O R G B #",
    "# O B R G Y M O G",
    "Y O R G B M Y R O",
    "O R # # # M Y O R",
    "R G B M Y O # B G",
    "G B M Y O R G # B",
    "B M Y O # G B M I",
    "# # O R G B M # #",
}
local names = { R = "Simple_R", G = "Simple_G", B = "Simple_B", M = "Simple_M", Y = "Simple_Y", O = "Simple_O",
                I = "Iced_G" }
GameField = {
    Grid = { Cells = {} },
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_M", "Simple_Y", "Simple_O" },
    Chips = {},
}
for row, line in ipairs(layout) do
    local column = 0
    for token in line:gmatch("%S+") do
        if token == "#" then
            table.insert(GameField.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
        else
            table.insert(GameField.Chips, { Type = names[token], PosX = column, PosY = row })
        end
        column = column + 1
    end
end
-- Tiles of one layer beside the row of holes.
for column = 5, 6 do table.insert(GameField.Grid.Cells, { PosX = column, PosY = 5, Solidity = 2 }) end
