"""What the player decides about their data: the consent card of the first launch (on the kept
ad manager, so it covers every scene until answered) and the settings screen's PRIVACY page."""
from .common import obj, comp, panel, label, button, call, canvas_component, portrait, \
    GREEN, GREY, RED, TITLE, TEXT_DIM, PANEL_SOLID, SHADE

CONSENT = "/Ads/ConsentCanvas/Card"


def consent_card():
    """Hidden until the ad manager finds no answer stored. Over the ad card and everything else;
    the dim full screen under it takes every touch. YES and NO look alike: neither is the way
    on that the eye is led to."""
    def answer(op):
        return [call("/Ads", "ConsentCard." + op)]
    frame = portrait(panel("Frame", color=(0.13, 0.14, 0.18, 1), size=(860, 460), children=[
        portrait(label("Title", "ADS IN MUDHAUL", pos=(0, 170), size=(780, 60), font=44, bold=True, color=TITLE),
                 size=(600, 60)),
        portrait(label("Question", "May the ads you see be chosen from what the ad networks know about you?",
                       pos=(0, 80), size=(780, 90), font=30), size=(600, 120)),
        portrait(label("Either", "Either way the game is the same and the ads are as many. "
                                 "You can change this any time in SETTINGS > PRIVACY.",
                       pos=(0, -20), size=(780, 80), font=24, color=TEXT_DIM), pos=(0, -40), size=(600, 110)),
        portrait(button("YesButton", "YES", answer("yes"), pos=(-180, -150), size=(300, 90), color=GREEN),
                 pos=(-140, -160), size=(250, 90)),
        portrait(button("NoButton", "NO", answer("no"), pos=(180, -150), size=(300, 90), color=GREEN),
                 pos=(140, -160), size=(250, 90)),
    ]), size=(660, 540))
    return obj("ConsentCanvas", [canvas_component(sort=60)], [
        panel("Card", color=(0.02, 0.02, 0.03, 0.94), active=False, children=[frame]),
    ])


def consent_component():
    return comp("ConsentCard", card=CONSENT)


def settings(menu):
    """The PRIVACY button (top-right, mirroring BACK) and the page it opens over the settings."""
    s = menu + "/Settings"
    page = s + "/Privacy"
    me = s + "/PrivacyButton"

    def op(name):
        return [call(me, "PrivacySettings." + name)]

    opener = button("PrivacyButton", "PRIVACY", op("open"), pos=(-100, -45), anchor=(1, 1), size=(170, 60),
                    color=GREY, font=22)
    opener["components"].append(comp(
        "PrivacySettings", page=page,
        location=page + "/Location", status=page + "/Status", confirm=page + "/Confirm"))

    confirm = panel("Confirm", color=SHADE, active=False, children=[
        portrait(panel("Frame", color=(0.13, 0.14, 0.18, 1), size=(760, 360), children=[
            portrait(label("Title", "ERASE YOUR SAVE?", pos=(0, 120), size=(700, 60), font=40, bold=True,
                           color=TITLE), size=(600, 60)),
            portrait(label("Text", "Coins, trucks, levels and settings go; the game starts as on its first day. "
                                   "A copy of the old save stays beside it.",
                           pos=(0, 20), size=(700, 100), font=26), size=(600, 130)),
            portrait(button("EraseButton", "ERASE", op("eraseSave"), pos=(-150, -115), size=(260, 80), color=RED),
                     pos=(-140, -125), size=(240, 80)),
            portrait(button("KeepButton", "KEEP", op("keepSave"), pos=(150, -115), size=(260, 80), color=GREY),
                     pos=(140, -125), size=(240, 80)),
        ]), size=(660, 420)),
    ])

    def row(name, text, y, py, on_click, color=GREY):
        return portrait(button(name, text, on_click, pos=(0, y), size=(460, 70), color=color, font=26),
                        pos=(0, py))

    def switch_row(name, text, y, py, cls):
        b = row(name, text, y, py, [call(page + "/" + name, cls + ".toggle")])
        b["components"].append(comp(cls))
        return b

    privacy = panel("Privacy", color=PANEL_SOLID, active=False, children=[
        label("Title", "PRIVACY", pos=(0, -60), anchor=(0.5, 1), size=(600, 80), font=56, bold=True, color=TITLE),
        button("BackButton", "BACK", op("close"), pos=(90, -45), anchor=(0, 1), size=(150, 60), color=GREY,
               icon_sprite="arrow_left", font=22),
        switch_row("AdsButton", "PERSONALISED ADS: ON", 170, 410, "PersonalisedAdsSwitch"),
        switch_row("RemindersButton", "REMINDERS: ON", 85, 320, "RemindersSwitch"),
        portrait(label("Location", "", pos=(0, 10), size=(1100, 50), font=22, color=TEXT_DIM, min_font=12),
                 pos=(0, 230), size=(660, 90)),
        row("ExportButton", "EXPORT SAVE", -70, 130, op("exportSave"), color=(0.24, 0.46, 0.90, 1)),
        row("EraseButton", "ERASE SAVE", -155, 40, op("askErase"), color=RED),
        portrait(label("Status", "", pos=(0, -240), size=(1100, 50), font=22, color=TEXT_DIM, min_font=12),
                 pos=(0, -70), size=(660, 100)),
        confirm,
    ])
    return [opener, privacy]
