-- The same board on a level without plain colours: it has no chip list, for
-- which the level is refused.
local layout = { "W W W W W", "W R W W W", "W W W W W", "W W W B W", "W W W W W" }
local field = { Grid = { Cells = {} }, Chips = {} }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        table.insert(field.Chips, { Type = token == "W" and "Wall" or ("Odd_" .. token), PosX = column, PosY = row })
        column = column + 1
    end
end
field.LevelLimit = 10
field.stars = { 100000, 200000, 300000 }
GameField = field
