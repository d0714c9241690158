-- The extra-moves passive booster, pointed out in the level start window the
-- first time it is offered. A sequence of its own: the booster lessons never
-- wait behind it.
lessons = {
    { class = "PassiveBonusLesson", data = {
        bonus = "moves", text = "TUTORIAL_PASSIVE",
        -- Landscape: the panel right of the slot, over the window's empty corner,
        -- clear of the goals card above and the slot's caption; for the last of
        -- three slots, where that runs off the screen, right and higher, past the
        -- goals card's side; for the first of three slots, where it would lie over
        -- the caption and the other two slots, left of the slot, beside the window.
        -- Upright the window fills the width: the panel goes below, past the Play
        -- button, and for the last of three slots a little to the left.
        hor = "0,0_high", horFirstOfThree = "180_near", ver = "90_low,90_low_left",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round",
    } },
}
