-- The boosters, in the order the episode unlocks them: the extra-moves
-- passive booster pointed out in the level start window, then one lesson per
-- booster on the first level that offers it.
lessons = {
    { class = "PassiveBonusLesson", data = {
        bonus = "moves", text = "TUTORIAL_PASSIVE",
        -- The panel above the slot: below it the screen ends and the Play button waits.
        hor = "270", ver = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round",
    } },
    { class = "BonusLesson", data = {
        bonusType = "arrow", text1 = "TUTORIAL_ARROW_1", text2 = "TUTORIAL_ARROW_2",
        -- Upright, the panel's first and last slots lie near the screen's sides.
        hor1 = "180", ver1 = "270_right", hor2 = "180", ver2 = "270_right",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
    { class = "BonusLesson", data = {
        bonusType = "detonator", text1 = "TUTORIAL_DETONATOR_1", text2 = "TUTORIAL_DETONATOR_2",
        hor1 = "180", ver1 = "270", hor2 = "180", ver2 = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
    { class = "BonusLesson", data = {
        bonusType = "comet", text1 = "TUTORIAL_COMET_1", text2 = "TUTORIAL_COMET_2",
        hor1 = "180", ver1 = "270", hor2 = "180", ver2 = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
    { class = "BonusLesson", data = {
        bonusType = "light", text1 = "TUTORIAL_LIGHT_1", text2 = "TUTORIAL_LIGHT_2",
        hor1 = "180", ver1 = "270_left", hor2 = "180", ver2 = "270_left",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
}
