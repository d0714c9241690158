-- The extra-moves passive booster, pointed out in the level start window the
-- first time it is offered. A sequence of its own: the booster lessons never
-- wait behind it.
lessons = {
    { class = "PassiveBonusLesson", data = {
        bonus = "moves", text = "TUTORIAL_PASSIVE",
        -- The panel above the slot: below it the screen ends and the Play button waits.
        hor = "270", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round",
    } },
}
