-- The same board with a time limit of 30 seconds.
local layout = { "R G B Y R", "G B Y R G", "B Y R G B", "Y R G B Y", "R R G R B" }
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y" }, Chips = {} }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        table.insert(field.Chips, { Type = "Simple_" .. token, PosX = column, PosY = row })
        column = column + 1
    end
end
field.LevelTime = 30
field.LevelLimitType = 1
field.stars = { 100000, 200000, 300000 }
GameField = field
