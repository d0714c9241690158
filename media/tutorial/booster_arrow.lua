-- The arrow's lesson, only on meadow 7, the level after the one whose win
-- unlocks the arrow: fired there before the first swap, it leaves the level
-- to play. A sequence of its own, so a lesson left waiting holds back no other.
lessons = {
    { class = "BonusLesson", data = {
        bonusType = "arrow", level = "meadow_7_lua", text1 = "TUTORIAL_ARROW_1", text2 = "TUTORIAL_ARROW_2",
        -- Upright, the panel's first and last slots lie near the screen's sides.
        hor1 = "180", ver1 = "270_right", hor2 = "180", ver2 = "270_right",
        maskFile = "tutorial_sprites_lua", maskTable = "mask_round", maskOffset = {-79, -79},
    } },
}
