-- The boosters: their panel and buttons, their effects over the board and the
-- passive boosters' effects.
name = "default"
filelist = {
    { name = "booster_icons_png", filename = "/boosters/booster_icons.png" },
    { name = "booster_panel_png", filename = "/boosters/booster_panel.png" },
    { name = "booster_parts_png", filename = "/boosters/booster_parts.png" },
    { name = "booster_effects_png", filename = "/boosters/booster_effects.png" },
    { name = "booster_sprites_lua", filename = "/boosters/booster_sprites.lua" },
    { name = "busters_panel_scene_xml", filename = "/boosters/busters_panel.xml" },
    { name = "gefest_bonus_button_xml", filename = "/boosters/gefest_bonus_button.xml" },
    { name = "zeus_bonus_button_xml", filename = "/boosters/zeus_bonus_button.xml" },
    { name = "artemida_bonus_button_xml", filename = "/boosters/artemida_bonus_button.xml" },
    { name = "ares_bonus_button_xml", filename = "/boosters/ares_bonus_button.xml" },
    { name = "bonus_effects_scene_xml", filename = "/boosters/bonus_effects.xml" },
    { name = "bonus_arrow_effect_xml", filename = "/boosters/bonus_arrow_effect.xml" },
    { name = "bonus_detonate_effect_xml", filename = "/boosters/bonus_detonate_effect.xml" },
    { name = "meteorite_fx", filename = "/particles/boosters/meteorite.xml" },
    { name = "light_fx", filename = "/particles/boosters/light.xml" },
}
