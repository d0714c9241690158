-- Two plain chips among walls and chained chips: the only ones a passive
-- booster may replace.
local layout = { "W W W W W", "W C W C W", "W W R W W", "W C W C W", "W W G W W" }
local short = { W = "Wall", C = "Chain_B", R = "Simple_R", G = "Simple_G" }
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y" }, Chips = {} }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        table.insert(field.Chips, { Type = short[token], PosX = column, PosY = row })
        column = column + 1
    end
end
field.LevelLimit = 10
field.stars = { 100000, 200000, 300000 }
GameField = field
