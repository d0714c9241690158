-- Sprites of the boosters' panel, buttons and effects over the pictures that
-- booster_art_gen writes.
booster_icon_gefest = { Image0 = "booster_icons_png", SrcRect0 = {0, 0, 96, 96} }
booster_icon_zeus = { Image0 = "booster_icons_png", SrcRect0 = {96, 0, 192, 96} }
booster_icon_artemida = { Image0 = "booster_icons_png", SrcRect0 = {192, 0, 288, 96} }
booster_icon_ares = { Image0 = "booster_icons_png", SrcRect0 = {288, 0, 384, 96} }
booster_panel_upright = { Image0 = "booster_panel_png", SrcRect0 = {0, 0, 124, 476} }
booster_panel_lying = { Image0 = "booster_panel_png", SrcRect0 = {0, 476, 476, 600} }
booster_well = { Image0 = "booster_parts_png", SrcRect0 = {0, 0, 104, 104} }
booster_glow = { Image0 = "booster_parts_png", SrcRect0 = {128, 0, 256, 128} }
booster_lock = { Image0 = "booster_parts_png", SrcRect0 = {256, 0, 312, 56} }
booster_badge = { Image0 = "booster_parts_png", SrcRect0 = {320, 0, 368, 48} }
booster_plus = { Image0 = "booster_parts_png", SrcRect0 = {384, 0, 432, 48} }
booster_rays = { Image0 = "booster_effects_png", SrcRect0 = {0, 0, 256, 256} }
booster_arrow = { Image0 = "booster_effects_png", SrcRect0 = {256, 0, 416, 40} }
booster_mark = { Image0 = "booster_effects_png", SrcRect0 = {256, 64, 352, 160} }
booster_price_tag = { Image0 = "booster_parts_png", SrcRect0 = {320, 64, 398, 94} }
booster_coin = { Image0 = "booster_parts_png", SrcRect0 = {400, 64, 428, 92} }
