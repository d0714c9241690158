-- Tutorial sequences, one resource name of a sequence file per entry, in the
-- order they are offered game events. Each level's lessons are a sequence of
-- their own, so a level never waits for the lessons of the ones before it.
load = {
    "tutorial_meadow_1_lua",
    "tutorial_meadow_3_lua",
    "tutorial_passive_booster_lua",
    -- Before the boosters' lessons: a level that brings a new element and a
    -- booster explains the element first.
    "tutorial_meadow_2_lua",
    "tutorial_meadow_4_lua",
    "tutorial_meadow_7_lua",
    "tutorial_meadow_8_lua",
    "tutorial_meadow_9_lua",
    "tutorial_glade_1_lua",
    "tutorial_glade_2_lua",
    "tutorial_booster_arrow_lua",
    "tutorial_booster_detonator_lua",
    "tutorial_booster_comet_lua",
    "tutorial_booster_light_lua",
}
