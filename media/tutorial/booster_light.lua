-- The light's lesson, only on meadow 10, the level after the one whose win
-- unlocks the light: fired there before the first swap, it leaves the level
-- to play. A sequence of its own, so a lesson left waiting holds back no other.
lessons = {
    { class = "BonusLesson", data = {
        bonusType = "light", level = "meadow_10_lua", text1 = "TUTORIAL_LIGHT_1", text2 = "TUTORIAL_LIGHT_2",
        hor1 = "180", ver1 = "270_left", hor2 = "180", ver2 = "270_left",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
}
