-- The detonator's lesson, only on meadow 8, the level after the one whose win
-- unlocks the detonator: fired there before the first swap, it leaves the level
-- to play. A sequence of its own, so a lesson left waiting holds back no other.
lessons = {
    { class = "BonusLesson", data = {
        bonusType = "detonator", level = "meadow_8_lua", text1 = "TUTORIAL_DETONATOR_1", text2 = "TUTORIAL_DETONATOR_2",
        hor1 = "180", ver1 = "270", hor2 = "180", ver2 = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
}
