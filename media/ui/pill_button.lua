-- The buttons every window uses: the green primary pill (PillButton), the
-- blue secondary pill (SecondaryPillButton), the round red close button
-- (CloseButton) and the round green plus (PlusButton). A window embeds one
-- with instance = "#pill_button_ui:PillButton" and gives the button its own
-- id, position, hit rectangle and text; the faces follow the button's states, and pressed
-- the caption sinks the 2 px the pressed face is drawn lower.
--
-- Two answers side by side follow one rule, whatever the question: the safe
-- one, which keeps what the player has and goes on (No, Stay, Continue), is
-- the green PillButton on the right; the one that leaves, quits, gives up or
-- undoes something (Yes, Log out, Give up, Hold to start over) is the blue
-- SecondaryPillButton on its left.

local function face(name, table, image)
    return { id = name, class = "UISprite", imagename = image or "ui_sprites_lua", tablename = table }
end

local function show(state, visible, sink)
    local changes = {}
    for name, value in pairs(visible) do
        changes[#changes + 1] = { target = name, property = "transparency", duration = 0.08, value = value }
    end
    changes[#changes + 1] = { target = "caption", property = "offset", duration = 0, value = {0, sink} }
    return { id = state, propertyChanges = changes }
end

-- `hit` is the shape the picture draws inside its shadow margin: the button
-- takes clicks there only, so a click in the gap between two buttons presses
-- neither. Embedding clears it: each embedding table gives it again as its
-- own customClientRect (pills {4, 4, 164, 52}, round buttons {3, 3, 43, 43}).
local function button(id, faces, size, hit, image)
    return {
        id = id, class = "UIButton", customClientRect = hit,
        fontPreset = "ui_presets_lua:ui_button", size = size, text = "",
        childs = { face("Face", faces, image), face("Hover", faces .. "_hover", image), face("Pressed", faces .. "_pressed", image) },
        -- Each state is entered as it is added: idle comes last, so the
        -- button is made at rest (a sunk caption would grow its size).
        states = {
            show("onSelect", { Hover = 1, Pressed = 0 }, 0),
            show("onPress", { Pressed = 1 }, 2),
            show("onIdle", { Face = 1, Hover = 0, Pressed = 0 }, 0),
        },
    }
end

PillButton = button("PillButton", "ui_button", {176, 64}, {4, 4, 164, 52})
SecondaryPillButton = button("SecondaryPillButton", "ui_button_blue", {176, 64}, {4, 4, 164, 52})
CloseButton = button("CloseButton", "shop_close", {48, 48}, {3, 3, 43, 43}, "shop_sprites_lua")
PlusButton = button("PlusButton", "shop_buy_more", {48, 48}, {3, 3, 43, 43}, "shop_sprites_lua")
