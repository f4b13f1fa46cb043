"""The game's trucks as plain data, by car index: the garage shows them, the level scene
drives them. Keep this file data only (no scene helpers), so any scene module can import it.

Each truck: name, price in coins (truck 0 is free, the rest rise in a straight line),
body and cab colours, body size (width along x, height, length along z, in metres),
wheel size (diameter and width), wheel base (front-to-rear axle distance) and body style:
"pickup", "flatbed", "cabover" (a short cab over the front axle, a box behind), "longnose"
(a long bonnet) or "sixwheel" (a tipper on two rear axles: six wheels).

How each drives (DRIVE, by car index; game.py's tuning() turns it into the vehicle's data,
the mass coming from the body's size):
    power       engine force per kilogram of truck (N/kg): what slope it climbs (the first
                truck's 6.0 takes about 36 degrees) and how hard it pulls
    top_speed   km/h; with power it is the truck's gearing: the climbers are geared low
    tyres       "all" (all-terrain), "mud" (wide paddle tyres: they float over mud), "snow"
                (soft compound and sipes: grip on snow and ice) or "rock" (stiff, grippy
                lugs: a little more grip everywhere loose)
    travel      suspension travel either way (metres): the bigger trucks ride bumps softer
    gears       gears of the gearbox (the engine sound steps through them)
The dearer trucks climb steeper, pull harder, run faster or float over mud; the first truck's
row is the game's stock truck and stays as the shipped level solutions were recorded with.
"""

PRICE_STEP = 500


STYLES = ["pickup", "longnose", "pickup", "flatbed", "pickup", "cabover", "flatbed", "longnose", "cabover", "flatbed",
          "longnose", "pickup", "flatbed", "cabover", "longnose", "cabover", "sixwheel", "pickup", "sixwheel",
          "sixwheel"]


#        power  top_speed  tyres  travel  gears
DRIVE = [
    (6.0, 42.0, "all", 0.30, 4),   # Mule: the stock truck
    (6.2, 43.0, "all", 0.30, 4),   # Badger
    (6.4, 45.0, "all", 0.32, 4),   # Ridgeback
    (6.3, 42.0, "mud", 0.32, 4),   # Marsh Hog: floats over mud
    (6.4, 52.0, "all", 0.30, 5),   # Dust Devil: quick
    (6.6, 44.0, "mud", 0.35, 4),   # Bog Runner
    (7.1, 41.0, "rock", 0.35, 5),  # Timberjack: geared low, pulls
    (6.6, 55.0, "all", 0.32, 5),   # Sandpiper: quick
    (7.4, 42.0, "rock", 0.36, 5),  # Granite: a climber
    (6.9, 45.0, "mud", 0.38, 5),   # Swamp Ox
    (6.9, 60.0, "all", 0.34, 6),   # Red Rover: the fastest of the middle
    (7.7, 44.0, "rock", 0.38, 5),  # Iron Goat: a climber
    (7.2, 48.0, "mud", 0.40, 5),   # Mudlark
    (7.2, 50.0, "snow", 0.36, 5),  # Frost Bite: snow and ice
    (8.0, 47.0, "rock", 0.40, 6),  # Canyon King: a climber
    (7.5, 58.0, "snow", 0.38, 6),  # Stormhauler
    (7.8, 46.0, "mud", 0.40, 6),   # Juggernaut: six wheels, pulls
    (7.8, 52.0, "mud", 0.45, 6),   # Bigfoot: huge tyres
    (8.2, 50.0, "rock", 0.42, 6),  # Landslide: six wheels, climbs
    (8.5, 56.0, "snow", 0.45, 6),  # Titan: the best of everything
]


def _truck(index, name, body, cab, body_size, wheel_size, wheel_base):
    power, top_speed, tyres, travel, gears = DRIVE[index]
    return {
        "index": index,
        "name": name,
        "price": PRICE_STEP * index,
        "body_color": body,
        "cab_color": cab,
        "body_size": body_size,
        "wheel_size": wheel_size,
        "wheel_base": wheel_base,
        "style": STYLES[index],
        "power": power,
        "top_speed": top_speed,
        "tyres": tyres,
        "travel": travel,
        "gears": gears,
    }


TRUCKS = [
    _truck(0, "Mule", (0.80, 0.22, 0.16, 1), (0.92, 0.90, 0.86, 1), (1.8, 1.2, 4.0), (0.90, 0.35), 2.6),
    _truck(1, "Badger", (0.20, 0.45, 0.25, 1), (0.15, 0.15, 0.15, 1), (1.9, 1.3, 4.2), (0.95, 0.38), 2.7),
    _truck(2, "Ridgeback", (0.15, 0.30, 0.60, 1), (0.85, 0.85, 0.85, 1), (2.0, 1.3, 4.4), (1.00, 0.40), 2.8),
    _truck(3, "Marsh Hog", (0.55, 0.40, 0.20, 1), (0.25, 0.20, 0.15, 1), (2.0, 1.4, 4.5), (1.05, 0.42), 2.9),
    _truck(4, "Dust Devil", (0.90, 0.70, 0.20, 1), (0.20, 0.20, 0.20, 1), (2.1, 1.4, 4.6), (1.05, 0.42), 3.0),
    _truck(5, "Bog Runner", (0.35, 0.35, 0.38, 1), (0.90, 0.45, 0.10, 1), (2.1, 1.5, 4.8), (1.10, 0.45), 3.1),
    _truck(6, "Timberjack", (0.45, 0.25, 0.12, 1), (0.80, 0.75, 0.60, 1), (2.2, 1.5, 5.0), (1.10, 0.45), 3.2),
    _truck(7, "Sandpiper", (0.95, 0.85, 0.60, 1), (0.50, 0.30, 0.15, 1), (2.2, 1.5, 5.0), (1.15, 0.46), 3.2),
    _truck(8, "Granite", (0.50, 0.50, 0.50, 1), (0.15, 0.25, 0.45, 1), (2.3, 1.6, 5.2), (1.15, 0.48), 3.3),
    _truck(9, "Swamp Ox", (0.25, 0.35, 0.15, 1), (0.60, 0.55, 0.35, 1), (2.3, 1.6, 5.4), (1.20, 0.50), 3.4),
    _truck(10, "Red Rover", (0.70, 0.10, 0.10, 1), (0.10, 0.10, 0.10, 1), (2.4, 1.6, 5.5), (1.20, 0.50), 3.5),
    _truck(11, "Iron Goat", (0.30, 0.30, 0.32, 1), (0.85, 0.20, 0.15, 1), (2.4, 1.7, 5.6), (1.25, 0.52), 3.6),
    _truck(12, "Mudlark", (0.40, 0.30, 0.20, 1), (0.95, 0.80, 0.30, 1), (2.4, 1.7, 5.8), (1.25, 0.52), 3.7),
    _truck(13, "Frost Bite", (0.85, 0.92, 0.98, 1), (0.20, 0.40, 0.70, 1), (2.5, 1.7, 6.0), (1.30, 0.54), 3.8),
    _truck(14, "Canyon King", (0.80, 0.45, 0.20, 1), (0.30, 0.20, 0.10, 1), (2.5, 1.8, 6.1), (1.30, 0.55), 3.9),
    _truck(15, "Stormhauler", (0.20, 0.20, 0.45, 1), (0.80, 0.80, 0.85, 1), (2.6, 1.8, 6.3), (1.35, 0.56), 4.0),
    _truck(16, "Juggernaut", (0.15, 0.15, 0.15, 1), (0.95, 0.75, 0.10, 1), (2.6, 1.9, 6.5), (1.40, 0.58), 4.1),
    _truck(17, "Bigfoot", (0.10, 0.50, 0.55, 1), (0.95, 0.95, 0.95, 1), (2.7, 1.9, 6.6), (1.50, 0.60), 4.2),
    _truck(18, "Landslide", (0.60, 0.55, 0.45, 1), (0.40, 0.10, 0.10, 1), (2.8, 2.0, 6.8), (1.55, 0.62), 4.3),
    _truck(19, "Titan", (0.90, 0.55, 0.05, 1), (0.12, 0.12, 0.12, 1), (3.0, 2.1, 7.2), (1.60, 0.65), 4.5),
]
