-- Meadow, level 8.
-- Layout: "." a hole, "*" a random chip, W a wall, I an ice source, Q a chip
-- generator (data below), U a rising chip of a colour (U.R ...), K a chain
-- bomb of a colour (K.R ...; data below), V a vertical wave of a colour
-- (V.R ...).
local layout = {
    ". * * * * * * * .",
    "* * V.Y * * * V.Y * *",
    "* * * * * * * * *",
    "* * * * Q * * * *",
    "* * * * * * * * *",
    "* U.G * * U.M * * U.B *",
    "* * * * * * * * *",
    "U.R * U.Y * U.G * U.B * U.M",
    "* * * * * * * * *",
}
local short = { W = "Wall", I = "Ice", Q = "ChipGenerator", ["*"] = "Random" }
local data = {}
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" }, Chips = {} }
-- A generator in the middle (every 4 moves, within 2 cells) and eight rising
-- chips to match on their way up: more than one booster reaches at once.
data.Q = { limit = 4, radius = 2 }
field.LevelLimit = 28
field.LevelLimitType = 0
field.LevelGoals = { 6, 0 }
field.stars = { 1500, 5500, 7000 }
-- The two waves are what the detonator, whose lesson is on this level, sets
-- off. They are placed first: the random chips placed after them take colours
-- that line up no run with them.
local bonus, rest = {}, {}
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
            if kind == "V" then name = "WaveVer_" .. colour end
            table.insert(kind == "V" and bonus or rest,
                         { Type = name or ("Simple_" .. kind), PosX = column, PosY = row, data = data[kind] })
        end
        column = column + 1
    end
end
for _, list in ipairs({ bonus, rest }) do
    for _, chip in ipairs(list) do table.insert(field.Chips, chip) end
end
GameField = field
