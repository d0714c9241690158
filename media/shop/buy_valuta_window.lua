-- The currency shop: the offer list over the panel and a round close
-- button on the panel's corner.
BuyValutaWindow = {
    id = "BuyValutaWindow", class = "UIWidget", position = {420, 134}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "buy_valuta_window_scene_xml" },
        { id = "list", class = "UISceneList", position = {24, 64}, scene = "shop_list_scene_xml", type = "strip" },
        -- Clicks on the drawn round face only (embedding clears the shared button's hit rectangle).
        { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:CloseButton", position = {384, 10},
          customClientRect = {3, 3, 43, 43} },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "BuyValutaWindow", property = "transparency", duration = 0.1, value = 1 },
            { target = "gui", property = "transparency", duration = 0.1, value = 1 },
            { target = "list", property = "transparency", duration = 0.1, value = 1 },
        } },
    },
}
