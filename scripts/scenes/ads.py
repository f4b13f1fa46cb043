"""The two kept ad objects of the run, brought by the start-up scene: the ad manager (tag "ads")
with the full-screen card drawn while an ad plays, and the second network's two placements
(tag "vantaads"). Both survive every later scene load."""
from .common import obj, comp, ui, panel, label, button, call, canvas_component, portrait
from . import privacy

GREEN = (0.2, 0.7, 0.25, 1)
GREY = (0.3, 0.3, 0.3, 0.9)

CARD = "/Ads/AdCanvas/Card"
YELLOW = (1.0, 0.82, 0.2, 1)


def overlay_call(op):
    return [call("/Ads", "AdOverlay." + op)]


def ad_card():
    """The card: hidden until a show starts. A dim full screen under it takes every touch, so
    nothing of the paused game can be pressed through it. Upright on a portrait screen the card
    narrows to fit and its text keeps its size."""
    return obj("AdCanvas", [canvas_component(sort=50)], [
        panel("Card", color=(0.02, 0.02, 0.03, 0.94), active=False, children=[
            portrait(panel("Frame", color=(0.13, 0.14, 0.18, 1), size=(820, 500), children=[
                portrait(label("Sponsored", "SPONSORED", pos=(-250, 215), size=(300, 40), font=26, color=YELLOW,
                               bold=True, align="left"), pos=(-190, 215)),
                portrait(label("Headline", "Advertisement", pos=(0, 160), size=(760, 50), font=34), size=(640, 50)),
                portrait(panel("Screen", color=(0.25, 0.42, 0.55, 1), pos=(0, 10), size=(740, 230), children=[
                    portrait(label("Brand", "MUDHAUL PARTNER", pos=(0, 30), size=(700, 70), font=52, bold=True,
                                   color=(0.95, 0.95, 0.9, 1)), size=(600, 70)),
                    portrait(label("Tagline", "your sponsor's video plays here", pos=(0, -40), size=(700, 40), font=26,
                                   color=(0.9, 0.9, 0.9, 0.85)), size=(600, 40)),
                ]), size=(640, 230)),
                portrait(panel("ProgressBack", color=(0.3, 0.3, 0.32, 1), pos=(0, -135), size=(740, 16)),
                         size=(640, 16)),
                portrait(ui("Progress", pos=(0, -135), size=(740, 16), components=[
                    comp("Image", color=list(YELLOW), fillMethod="horizontal", fillAmount=0.0, raycastTarget=False)]),
                    size=(640, 16)),
                portrait(ui("Countdown", pos=(290, 215), size=(100, 50), components=[
                    comp("Text", text="0", fontSize=34, color=list(YELLOW), alignment="right", bold=True)]),
                    pos=(210, 215)),
                portrait(label("Paused", "Game paused until the ad ends.", pos=(-110, -200), size=(560, 64),
                               font=26, color=(0.75, 0.75, 0.78, 1), align="left"), pos=(-110, -200), size=(420, 64)),
                portrait(button("SkipButton", "SKIP >", overlay_call("skipvideo"), pos=(270, -200), size=(200, 64),
                                color=(0.3, 0.32, 0.38, 1), font=28, active=False), pos=(235, -200), size=(160, 64)),
                portrait(button("CloseButton", "X", overlay_call("closevideo"), pos=(372, 212), size=(56, 56),
                                color=(0.3, 0.32, 0.38, 1), font=30), pos=(302, 212)),
            ]), size=(700, 500)),
        ]),
    ])


def build_objects():
    manager = obj("Ads", [
        comp("ParvoDemoScript"),
        comp("AdOverlay", card=CARD, headline=CARD + "/Frame/Headline", countdown=CARD + "/Frame/Countdown",
             progress=CARD + "/Frame/Progress", skipButton=CARD + "/Frame/SkipButton",
             closeButton=CARD + "/Frame/CloseButton"),
        privacy.consent_component(),
    ], [ad_card(), privacy.consent_card()], tag="ads")
    second = obj("VantaAds", [comp("vantaadsdisplay1"), comp("vantaadsdisplay2")], tag="vantaads")
    return [manager, second]


CROSS_PROMO = "/CrossPromo"


def cross_promotion(garage):
    """The image of the developer's next game, on a canvas of its own over the menu screens, with
    a close button and one that opens the developer's store page (the garage's moregames)."""
    def cp_call(op):
        return [call(CROSS_PROMO, "crosspromoScript." + op)]
    # The garage dimmed behind the card and out of reach of a stray tap while it is up. Held
    # upright the canvas turns with the screen, so its text keeps its size on a narrower card.
    card = portrait(panel("Card", color=(0.1, 0.2, 0.35, 1), size=(720, 420), children=[
        portrait(label("Kicker", "FROM THE MAKERS OF MUDHAUL", pos=(0, 160), size=(680, 40), font=26, color=YELLOW,
                       bold=True), size=(600, 40)),
        portrait(label("Name", "SNOWHAUL", pos=(0, 90), size=(680, 100), font=84, bold=True,
                       color=(0.92, 0.96, 1.0, 1)), size=(600, 100)),
        portrait(label("Line", "Chains on, winch out: the mountain pass is open.", pos=(0, 10), size=(680, 40),
                       font=26), size=(620, 40)),
        button("GetButton", "SEE MORE GAMES", [call(garage, "Manager_Main.moregames")], pos=(0, -110),
               size=(320, 80), color=GREEN),
        portrait(button("CloseButton", "X", cp_call("disablecp"), pos=(320, 170), size=(56, 56), color=GREY),
                 pos=(290, 170)),
    ]), size=(660, 420))
    image = panel("Image", color=(0, 0, 0, 0.6), active=False, children=[card])
    return obj("CrossPromo", [comp("Canvas", referenceWidth=1280.0, referenceHeight=720.0, matchWidthOrHeight=0.5,
                                   screenMatchMode="orient", sortOrder=15),
                              comp("crosspromoScript", crosspromoimage=CROSS_PROMO + "/Image")], [image])


def cross_promotion_opener():
    """The top-bar button that opens the cross-promotion image."""
    return button("CrossPromoButton", "NEW GAME!", [call(CROSS_PROMO, "crosspromoScript.enablecp")], pos=(-230, -45),
                  anchor=(0.5, 1), size=(200, 64), color=(0.55, 0.3, 0.75, 1), font=24)
