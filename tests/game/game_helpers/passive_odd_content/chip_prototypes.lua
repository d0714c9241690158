-- A few chips, among them "Odd": a plain chip of a colour that joins no run.
local function layer(name, colours, extra)
    local result = { Name = name, MultipleColors = colours, score = 20 }
    for key, value in pairs(extra or {}) do result[key] = value end
    return result
end

ChipPrototypes = {
    { Name = "Simple", DropRate = 1, GamePoints = 20, Behavior = { layer("Simple", 1) } },
    { Name = "Odd", Behavior = { layer("Simple", 1, { CanIterateWithGroup = 0 }) } },
    { Name = "Bomb", Behavior = { layer("BombStage1", 1, { OnDestroyActions = { "Boom" } }) } },
    { Name = "DestroyColor", Behavior = { layer("DestroyColor", 0, { CanIterateWithGroup = 0, OnDestroyActions = { "ColorDestroyer" } }) } },
    { Name = "Wall", Behavior = { layer("Wall", 0, { CanFalling = 0, CanIterateWithGroup = 0 }) } },
}
