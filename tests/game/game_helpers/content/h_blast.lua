-- A strong wall beside a plain match and in the row of a wave: only the
-- wave's blast breaks it. "R:WaveHor" is the chip WaveHor_R.
local layout = { "G B Y R G", "B Y R G B", "Y Y B Y R", "S R:WaveHor R G R", "G B Y B G" }
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y" }, Chips = {} }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        local colour, bonus = token:match("^(%a):(%a+)$")
        local name = bonus and (bonus .. "_" .. colour) or (token == "S" and "StrongWall" or "Simple_" .. token)
        table.insert(field.Chips, { Type = name, PosX = column, PosY = row })
        column = column + 1
    end
end
field.LevelLimit = 5
field.LevelGoals = { 5, 0 }
field.stars = { 10, 20, 30 }
GameField = field
