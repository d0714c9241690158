-- Buttons of the shop and the small windows.
shop_close = { Image0 = "shop_close_png", SrcRect0 = {0, 0, 48, 48} }
shop_close_hover = { Image0 = "shop_close_png", SrcRect0 = {0, 48, 48, 96} }
shop_close_pressed = { Image0 = "shop_close_png", SrcRect0 = {0, 96, 48, 144} }
-- The moves or time panel's button that buys more.
shop_buy_more = { Image0 = "buy_more_png", SrcRect0 = {0, 0, 48, 48} }
shop_buy_more_hover = { Image0 = "buy_more_png", SrcRect0 = {0, 48, 48, 96} }
shop_buy_more_pressed = { Image0 = "buy_more_png", SrcRect0 = {0, 96, 48, 144} }
