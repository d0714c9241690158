-- Tutorial sequences, one resource name of a sequence file per entry, in the
-- order they are offered game events.
load = {
    "tutorial_first_levels_lua",
    "tutorial_passive_booster_lua",
    -- Before the boosters' lessons: a level that brings a new element and a
    -- booster explains the element first.
    "tutorial_board_elements_lua",
    "tutorial_booster_arrow_lua",
    "tutorial_booster_detonator_lua",
    "tutorial_booster_comet_lua",
    "tutorial_booster_light_lua",
}
