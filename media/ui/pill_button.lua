-- The pill buttons every window uses: the green primary (PillButton) and the
-- blue secondary for No and cancel (SecondaryPillButton). A window embeds one
-- with instance = "#pill_button_ui:PillButton" and gives the button its own
-- id, position and text; the faces follow the button's states, and pressed
-- the caption sinks the 2 px the pressed face is drawn lower.

local function face(name, table)
    return { id = name, class = "UISprite", imagename = "ui_sprites_lua", tablename = table }
end

local function show(state, visible, sink)
    local changes = {}
    for name, value in pairs(visible) do
        changes[#changes + 1] = { target = name, property = "transparency", duration = 0.08, value = value }
    end
    changes[#changes + 1] = { target = "caption", property = "offset", duration = 0, value = {0, sink} }
    return { id = state, propertyChanges = changes }
end

local function pill(id, faces)
    return {
        id = id, class = "UIButton",
        fontPreset = "ui_presets_lua:ui_button", size = {176, 64},
        childs = { face("Face", faces), face("Hover", faces .. "_hover"), face("Pressed", faces .. "_pressed") },
        states = {
            show("onIdle", { Face = 1, Hover = 0, Pressed = 0 }, 0),
            show("onSelect", { Hover = 1, Pressed = 0 }, 0),
            show("onPress", { Pressed = 1 }, 2),
        },
    }
end

PillButton = pill("PillButton", "ui_button")
SecondaryPillButton = pill("SecondaryPillButton", "ui_button_blue")
