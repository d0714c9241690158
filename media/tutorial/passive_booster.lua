-- The extra-moves passive booster, pointed out in the level start window the
-- first time it is offered. A sequence of its own: the booster lessons never
-- wait behind it.
lessons = {
    { class = "PassiveBonusLesson", data = {
        bonus = "moves", text = "TUTORIAL_PASSIVE",
        -- Landscape: the panel right of the slot, over the window's empty corner,
        -- clear of the goals card above and the slot's caption. Upright the
        -- window fills the width: the panel goes below, past the Play button.
        hor = "0", ver = "90_low",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round",
    } },
}
