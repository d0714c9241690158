-- The plain board with 3 moves: low from the start.
local short = { W = "Wall", F = "FallingLevelGoal", Q = "ChipGenerator", U = "ChipUp_R", H = "WaveHor_Y", O = "Bomb_G" }
local data = { Q = { limit = 3, radius = 2 } }
-- "." a hole, a letter a plain chip of that colour, the others rule chips;
-- "/2" after a token lays a tile of that solidity under it.
local function level(layout, settings)
    local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y" }, Chips = {} }
    for row = 1, #layout do
        local column = 0
        for token in layout[row]:gmatch("%S+") do
            local kind, solidity = token:match("^([^/]*)/?(%d*)$")
            if kind == "." then
                table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
            else
                if solidity ~= "" then
                    table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = tonumber(solidity) })
                end
                table.insert(field.Chips, { Type = short[kind] or ("Simple_" .. kind), PosX = column, PosY = row,
                                            data = data[kind] })
            end
            column = column + 1
        end
    end
    if not settings.LevelTime then field.LevelLimit = 40 end
    field.LevelGoals = { 0, 0 }
    field.stars = { 100000, 200000, 300000 }
    for key, value in pairs(settings) do field[key] = value end
    return field
end
GameField = level({
    "R B Y B R G G B",
    "Y Y B B Y R R G",
    "B R B Y Y B G R",
    "R Y Y R G G Y G",
    "Y R G Y B G Y R",
    "R Y G R Y B B R",
    "G R Y R B B G Y",
    "B Y G G B R Y G",
    "B B R G Y Y R B",
}, { LevelLimit = 3 })
