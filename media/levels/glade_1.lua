-- Glade, level 1: the wood's first clearing, a hole in the board's middle.
-- Tiles ring the hole; chains hold the chips on four of them, so those tiles
-- take a match to break the chain and another to clear.
-- Layout: "." a hole, "*" a random chip, a letter a chip of that colour, W a
-- wall, S a strong wall, F a falling acorn, I an ice source, Q a chip
-- generator; C.R a chained red chip, D.R a doubly chained one, U.R a rising
-- red chip, K.R a red chain bomb, H.R, V.R and X.R a red wave across, a red
-- wave down and a red bomb; "/n" gives the cell n tile layers.
local layout = {
    ". . * * * * * . .",
    ". * * * * * * * .",
    "* * */2 C.R/2 */2 C.B/2 */2 * *",
    "* */2 * * */2 * * */2 *",
    "* * * . . . * * *",
    "* */2 * * */2 * * */2 *",
    "* * */2 C.Y/2 */2 C.M/2 */2 * *",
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
field.LevelLimit = 32
field.LevelLimitType = 0
field.LevelGoals = { 2, 0 }
field.stars = { 8000, 14000, 18000 }
GameField = field
