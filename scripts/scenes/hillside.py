"""Hillsides and weather of a level, from the optional row fields of levels_late.py:

    hillsides   (z0, z1, grade) stretches where the ground leans across the route by grade
                (rise per metre, positive: up towards +x), growing in and fading out over
                HILLSIDE_EASE metres at each end; the route keeps its height along its centre
    weather     "night" or "fog": the level's look (a LevelWeather on the level object)

Levels without them are as before.
"""
import math

from .common import comp

HILLSIDE_EASE = 12.0
SUN = "/Sun"


def side_slope(lv, z):
    """The ground's lean across the route at z (rise per metre)."""
    out = 0.0
    for z0, z1, grade in lv.get("hillsides", ()):
        if z0 < z < z1:
            ease = min(1.0, (z - z0) / HILLSIDE_EASE, (z1 - z) / HILLSIDE_EASE)
            out += grade * 0.5 * (1 - math.cos(math.pi * ease))
    return out


def ground_fields(lv, zs, route_x):
    """The Heightfield's hillside fields at the ground's rows zs (none on level ground)."""
    if not lv.get("hillsides"):
        return {}
    return dict(sideSlope=[round(side_slope(lv, z), 4) for z in zs],
                sideCentre=[round(route_x(lv, z), 3) for z in zs])


def across(lv, z, x):
    """How far the ground at x across from the route's centre lies above the centre's height."""
    return side_slope(lv, z) * x


def check(lv, fail, length, half):
    """Refuses hillsides that would bury or float what stands on the route."""
    for k, (z0, z1, grade) in enumerate(lv.get("hillsides", ())):
        if not (0 < z0 < z1 < length - 10) or z1 - z0 < 2 * HILLSIDE_EASE:
            fail("hillside %d from z = %g to %g must lie between the start line and the gate and be at least %g m "
                 "long" % (k, z0, z1, 2 * HILLSIDE_EASE))
        if abs(grade) * half > 16.0:
            fail("hillside %d leans %g: its low edge would reach the fall zone" % (k, grade))
        for j, z in enumerate(lv["logs"]):
            if z0 <= z <= z1:
                fail("log %d at z = %g lies on hillside %d: it would float over the low side" % (j, z, k))
        for j, (_, z, pl, _) in enumerate(lv["pools"]):
            if z < z1 and z + pl > z0:
                fail("pool %d lies on hillside %d: its water would stand on a slope" % (j, k))
        for j, (_, z, _, rl, _) in enumerate(lv["ramps"]):
            if z0 <= z <= z1:
                fail("ramp %d lies on hillside %d" % (j, k))
    if lv.get("weather") not in (None, "night", "fog"):
        fail("the weather must be \"night\" or \"fog\", not %r" % (lv.get("weather"),))


def weather(lv):
    """The level's LevelWeather, or nothing for a clear day."""
    if not lv.get("weather"):
        return []
    return [comp("LevelWeather", weather=lv["weather"], sun=SUN)]


def sun():
    """The scene's lighting: a clear day unless a level's weather changes it."""
    return comp("SceneLighting")
