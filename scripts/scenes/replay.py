"""Rewind and the best run in the scenes: the level scene's rewind and best-run keepers, the two
rewind buttons (one on the HUD above the winch button, one on the level-failed card beside the
continue), the best time on each tile of the level grid, and the settings screen's switch."""
from .common import obj, comp, call, button, label, portrait, GREY, BLUE

REWIND = "/Rewind"
PURPLE = (0.45, 0.32, 0.7, 1)


def rewind_keeper(hud, failed_panel):
    # The best-run keeper rides along: it counts the run's steps by the rewind keeper's; so does
    # the ghost of the stored best run, which steps with them.
    return obj("Rewind", [comp("Rewind", hudButton=hud + "/RewindButton",
                               failedButton=failed_panel + "/RewindButton"), comp("BestRun"), comp("Ghost")])


def best_time_label(n):
    """The level's best time along the bottom of its grid tile (empty until it has one)."""
    o = label("BestTime", "", pos=(0, -62), size=(150, 30), font=22, bold=True)
    o["components"].append(comp("BestTimeLabel", level=n))
    return o


def rewind_hud():
    """Left edge, above the winch button: clear of the steering buttons below and the top row."""
    return [button("RewindButton", "REWIND", [call(REWIND, "Rewind.RewindBack")], pos=(110, 150), anchor=(0, 0.5),
                   size=(160, 80), color=PURPLE, font=26, active=False)]


def failed_buttons(continue_calls):
    """The level-failed card's row: the ten more seconds and, beside it, going back instead."""
    # Upright, the card is narrower: the pair stands in from its edges as RESTART and HOME do.
    return [
        portrait(button("ContinueButton", "+10 SECONDS", continue_calls, pos=(-165, -20), size=(310, 90), color=BLUE,
                        font=28), pos=(-135, -20), size=(250, 90)),
        portrait(button("RewindButton", "REWIND 5 S", [call(REWIND, "Rewind.RewindFromFailed")], pos=(165, -20),
                        size=(310, 90), color=PURPLE, font=28), pos=(135, -20), size=(250, 90)),
    ]


def feature_switches(menu):
    """Under the other switches in one column."""
    def switch(name, text, key, y, portrait_y):
        b = button(name, text + ": ON", [call(menu + "/Settings/" + name, "FeatureSwitch.toggle")], pos=(0, y),
                   size=(420, 70), color=GREY, font=24)
        b["components"].append(comp("FeatureSwitch", key=key, name=text))
        return portrait(b, pos=(0, portrait_y), size=(420, 70))

    return [switch("RewindSwitch", "REWIND", "mudhaul.rewind", -160, -315),
            switch("GhostSwitch", "GHOST", "mudhaul.ghost", -245, -400)]
