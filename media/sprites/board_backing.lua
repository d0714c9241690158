-- The pieces of the board's backing (level_art_gen draws their picture): for
-- each shape k of the four cells around a corner (bit 0 top left, 1 top
-- right, 2 bottom left, 3 bottom right), the piece and the wood of its rim.
for k = 0, 15 do
    local left = 2 + (k % 8) * 68
    local top = 2 + math.floor(k / 8) * 68
    _G["s_backing_" .. k] = {
        Image0 = "board_backing_png",
        SrcRect0 = {left, top, left + 64, top + 64},
    }
    _G["s_backing_wood_" .. k] = {
        Image0 = "board_backing_png",
        SrcRect0 = {left, top + 136, left + 64, top + 200},
    }
end
