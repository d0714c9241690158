-- Glade, level 4: the old mill at the wood's end. Seven rising chips climb from
-- the millrace while ice creeps from the wheels, a generator clogs the middle
-- and two chain bombs tick on the sides.
-- Layout: "." a hole, "*" a random chip, a letter a chip of that colour, W a
-- wall, S a strong wall, F a falling acorn, I an ice source, Q a chip
-- generator; C.R a chained red chip, D.R a doubly chained one, U.R a rising
-- red chip, K.R a red chain bomb, H.R, V.R and X.R a red wave across, a red
-- wave down and a red bomb; "/n" gives the cell n tile layers.
local layout = {
    ". * * * * * * * .",
    "* K.Y * * * * * K.M *",
    "* * * * * * * * *",
    "I * * * Q * * * I",
    "* * * * * * * * *",
    "* * * U.M * U.R * * *",
    "* * * * * * * * *",
    "U.R * U.B * U.Y * U.G * U.M",
    "* * . * * * . * *",
}
local data = {}
-- A generator every 5 moves within 2 cells; chain bombs every 6 moves, 2 chains each.
data.Q = { limit = 5, radius = 2 }
data.K = { limit = 6, chains = 2 }
local short = { W = "Wall", S = "StrongWall", F = "FallingLevelGoal", I = "Ice", Q = "ChipGenerator", ["*"] = "Random" }
local coloured = { C = "Chain_", D = "DChain_", U = "ChipUp_", K = "ChainBomb_", H = "WaveHor_", V = "WaveVer_", X = "Bomb_" }
local field = { Grid = { Cells = {} }, AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y", "Simple_M" }, Chips = {} }
for row = 1, #layout do
    local column = 0
    for token in layout[row]:gmatch("%S+") do
        local kind, colour, solidity = token:match("^([^./]+)%.?(%a?)/?(%d*)$")
        if token == "." then
            table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = 0 })
        else
            if solidity ~= "" then
                table.insert(field.Grid.Cells, { PosX = column, PosY = row, Solidity = tonumber(solidity) })
            end
            local name = short[kind] or (coloured[kind] and coloured[kind] .. colour) or ("Simple_" .. kind)
            table.insert(field.Chips, { Type = name, PosX = column, PosY = row, data = data[kind] })
        end
        column = column + 1
    end
end
-- Ice from both sides, reaching two cells.
field.radius = 2
field.LevelLimit = 30
field.LevelLimitType = 0
field.LevelGoals = { 6, 0 }
field.stars = { 2500, 7000, 9500 }
GameField = field
