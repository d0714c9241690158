-- The busiest board for the frame-time benchmark: every cell of the 9x9
-- board holds a chip over a tile, with a red bomb (B) above a colour bomb (C)
-- in the middle. Swapped together, every red chip turns into a bomb and they
-- all go off, with their particles, while the board refills.
local layout = {
    "* * * * * * * * *",
    "* * * * * * * * *",
    "* * * * * * * * *",
    "* * * * B * * * *",
    "* * * * C * * * *",
    "* * * * * * * * *",
    "* * * * * * * * *",
    "* * * * * * * * *",
    "* * * * * * * * *",
}
local short = { B = "Bomb_R", C = "DestroyColor", ["*"] = "Random" }
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y" }, Chips = {} }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = 1 })
        table.insert(field.Chips, { Type = short[token], PosX = column, PosY = row })
        column = column + 1
    end
end
field.LevelLimit = 30
field.LevelLimitType = 0
field.LevelGoals = { 4, 0 }
field.stars = { 5000, 10000, 20000 }
GameField = field
