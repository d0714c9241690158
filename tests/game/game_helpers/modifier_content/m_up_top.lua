-- A rising chip two rows under the top, and a chip in the extra row above
-- the board: the rising chip climbs into that row.
local layout = {
    "* * * * * * * * O",
    "* * * * * * * * M",
    "* * * * * * * * Um",
    "* * * * * * * * O",
    "* * * * * * * * M",
    "* * * * * * * * O",
    "* * * * * * * * M",
}
-- "." a hole, "*" a random chip, a letter a plain chip of that colour; the
-- others name rule chips.
local short = { ["*"] = "Random", I = "Ice", W = "Wall", Q = "ChipGenerator", Um = "ChipUp_M",
                Km = "ChainBomb_M", Ko = "ChainBomb_O", Z2 = "IceChip2_M" }
local data = { Q = { limit = 3, radius = 2 }, Km = { limit = 3, chains = 2 }, Ko = { limit = 3, chains = 2 } }
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B" }, Chips = {} }

for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        if token == "." then
            table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
        else
            table.insert(field.Chips, { Type = short[token] or ("Simple_" .. token), PosX = column, PosY = row,
                                        data = data[token] })
        end
        column = column + 1
    end
end
table.insert(field.Chips, { Type = "Simple_O", PosX = 8, PosY = 0 })
field.LevelLimit = field.LevelLimit or 40
field.stars = { 100000, 200000, 300000 }
GameField = field
