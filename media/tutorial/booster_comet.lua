-- The comet's lesson, only on meadow 9, the level after the one whose win
-- unlocks the comet: fired there before the first swap, it leaves the level
-- to play. A sequence of its own, so a lesson left waiting holds back no other.
lessons = {
    { class = "BonusLesson", data = {
        bonusType = "comet", level = "meadow_9_lua", text1 = "TUTORIAL_COMET_1", text2 = "TUTORIAL_COMET_2",
        hor1 = "180", ver1 = "270", hor2 = "180", ver2 = "270",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
}
