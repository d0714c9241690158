-- Meadow, level 10.
-- Layout: "." a hole, "*" a random chip, a letter a chip of that colour, W a
-- wall, I an ice source, Q a chip generator (data below), U a rising chip of a
-- colour (U.R ...), K a chain bomb of a colour (K.R ...; data below).
-- The light's lesson strikes the odd rows before the first move: the even rows
-- are laid out so that, fallen together, no two neighbours share a colour, and
-- the ice sources and bombs stand low, where the new chips' runs do not reach.
local layout = {
    "* * * * * * * * *",
    "Y B G B R Y G M R",
    "* * * * * * * * *",
    "M Y R Y Q G B Y B",
    "* * * * * * * * *",
    "G R G M B M G B R",
    "* * * * * * * * *",
    "I B K.Y G M B K.M Y I",
    ". * * * * * * * .",
}
local short = { W = "Wall", I = "Ice", Q = "ChipGenerator", ["*"] = "Random" }
local data = {}
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" }, Chips = {} }
-- All three: ice from both bottom corners (two cells), a generator (every 5 moves,
-- within 2 cells) and two chain bombs (every 5 moves, 2 chains each).
data.Q = { limit = 5, radius = 2 }
data.K = { limit = 5, chains = 2 }
field.radius = 2
field.LevelLimit = 60
field.LevelLimitType = 0
field.LevelGoals = { 4, 0 }
field.stars = { 5600, 9500, 13000 }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        local kind, colour = token:match("^([^.]+)%.?(%a?)$")
        if token == "." then
            table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
        else
            local name = short[kind]
            if kind == "U" then name = "ChipUp_" .. colour end
            if kind == "K" then name = "ChainBomb_" .. colour end
            table.insert(field.Chips, { Type = name or ("Simple_" .. kind), PosX = column, PosY = row, data = data[kind] })
        end
        column = column + 1
    end
end
GameField = field
