-- Glade, level 2: an old wall across a well. Its stones fall to matches beside
-- them, the strong walls only to a blast (a bonus chip, a booster): two waves
-- lie ready above them.
-- Layout: "." a hole, "*" a random chip, a letter a chip of that colour, W a
-- wall, S a strong wall, F a falling acorn, I an ice source, Q a chip
-- generator; C.R a chained red chip, D.R a doubly chained one, U.R a rising
-- red chip, K.R a red chain bomb, H.R, V.R and X.R a red wave across, a red
-- wave down and a red bomb; "/n" gives the cell n tile layers.
local layout = {
    "* * * * * * * * *",
    "W * V.R * * * V.B * W",
    "* * * * * * * * *",
    "* W S * W * S W *",
    "* * * W . W * * *",
    "* * S * W * S * *",
    "* * * * * * * * *",
    ". * * * * * * * .",
    ". . * * * * * . .",
}
local data = {}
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
field.LevelLimit = 30
field.LevelLimitType = 0
field.LevelGoals = { 5, 1 }
field.stars = { 2500, 5500, 7500 }
GameField = field
