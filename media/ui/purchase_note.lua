-- The short note that answers a purchase: what it gave ("+5") rising over
-- the offer, or why it could not be bought. Not modal: it only shows.
PurchaseNote = {
    id = "PurchaseNote", class = "UIWidget", position = {0, 0}, size = {300, 40}, modal = 0,
    childs = {
        { id = "noteBack", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ui_note" },
        { id = "noteBackShort", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ui_note_short" },
        { id = "noteText", class = "UILabel", position = {0, 0}, size = {300, 40},
          fontPreset = "ui_presets_lua:ui_button", text = "" },
    },
}
