-- An 8 x 9 board for the booster tests.
Parameters = {
    gridWidth = 8,
    gridHeight = 9,
    cellSize = "40",
    hintPeriod = 5,
}
