-- The soak's level: every chip laid out so the board opens without a match,
-- one move, and a low bar for the stars. The swap of the bottom row's third
-- chip with the one above it makes three reds, and with the move spent the
-- level is won.
local layout = {
    "G G Y B R G B R B",
    "R G Y B Y G B B R",
    "R R B R Y R Y Y B",
    "G Y G Y G B Y Y G",
    "B Y G B R G R R G",
    "B G B Y G Y B R R",
    "G Y B R R G Y Y G",
    "Y B R Y G R R B B",
    "R R Y G Y G B B R",
}
local chips = {}
for row = 1, #layout do
    local column = 0
    for colour in layout[row]:gmatch("%a") do
        table.insert(chips, { Type = "Simple_" .. colour, PosX = column, PosY = row })
        column = column + 1
    end
end

GameField = {
    Grid = { Cells = {} },
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B", "Simple_Y" },
    Chips = chips,
    LevelLimit = 1,
    LevelLimitType = 0,
    LevelGoals = { 4, 0 },
    stars = { 10, 20, 30 },
}
