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
                truck's 6.0 takes about 37 degrees) and how hard it pulls
    top_speed   km/h
    tyres       "all" (all-terrain), "mud" (wide paddle tyres: they float over mud), "rock"
                (stiff, grippy lugs that float as the paddles) or "snow" (soft compound and
                sipes: the most grip on every ground); each kind grips and floats at least as
                well as the one before it
    travel      suspension travel either way (metres): the bigger trucks ride bumps softer
    gears       gears of the gearbox (the engine sound steps through them)
The trucks are a ladder, as the garage's bars show them: each row has at least the power, top
speed, tyres and travel of the row before it (and a body at least as big, so a mass, tyres and
flotation at least as big), and every few trucks one is clearly better. The first truck's row
is the game's stock truck and stays as the shipped level solutions were recorded with.
"""

# Coins come only from the garage's coins videos, 500 each, and any locked truck also unlocks
# with five of its own videos (ten for truck 1). At 250 coins a rung, buying with coins is the
# cheaper way up to truck 10 (2500 coins, five coins videos) and its own videos the cheaper
# one past it, so neither of the garage's two offers is ever a trap for every truck.
PRICE_STEP = 250


STYLES = ["pickup", "longnose", "pickup", "flatbed", "pickup", "cabover", "flatbed", "longnose", "cabover", "flatbed",
          "longnose", "pickup", "flatbed", "cabover", "longnose", "cabover", "sixwheel", "pickup", "sixwheel",
          "sixwheel"]


#        power  top_speed  tyres  travel  gears
DRIVE = [
    (6.0, 42.0, "all", 0.3, 4),      # Mule: the stock truck
    (6.11, 43.0, "all", 0.308, 4),   # Badger
    (6.22, 43.9, "all", 0.316, 4),   # Ridgeback
    (6.33, 44.9, "mud", 0.324, 4),   # Marsh Hog
    (6.44, 45.8, "mud", 0.332, 5),   # Dust Devil
    (6.55, 46.8, "mud", 0.34, 5),    # Bog Runner
    (6.66, 47.7, "mud", 0.348, 5),   # Timberjack
    (6.77, 48.6, "rock", 0.356, 5),  # Sandpiper
    (6.88, 49.6, "rock", 0.364, 5),  # Granite
    (6.99, 50.5, "rock", 0.372, 5),  # Swamp Ox
    (7.1, 51.5, "rock", 0.38, 6),    # Red Rover
    (7.21, 52.5, "rock", 0.388, 6),  # Iron Goat
    (7.32, 53.4, "rock", 0.396, 6),  # Mudlark
    (7.43, 54.4, "snow", 0.404, 6),  # Frost Bite
    (7.54, 55.3, "snow", 0.412, 6),  # Canyon King
    (7.65, 56.2, "snow", 0.42, 6),   # Stormhauler
    (7.76, 57.2, "snow", 0.428, 6),  # Juggernaut: six wheels
    (7.87, 58.1, "snow", 0.436, 6),  # Bigfoot: huge tyres
    (7.98, 59.1, "snow", 0.444, 6),  # Landslide: six wheels
    (8.09, 60.0, "snow", 0.452, 6),  # Titan: the best of everything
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
    _truck(4, "Dust Devil", (0.90, 0.70, 0.20, 1), (0.20, 0.20, 0.20, 1), (2.1, 1.4, 4.6), (1.05, 0.44), 3.0),
    _truck(5, "Bog Runner", (0.35, 0.35, 0.38, 1), (0.90, 0.45, 0.10, 1), (2.1, 1.5, 4.8), (1.10, 0.45), 3.1),
    _truck(6, "Timberjack", (0.45, 0.25, 0.12, 1), (0.80, 0.75, 0.60, 1), (2.2, 1.5, 5.0), (1.10, 0.47), 3.2),
    _truck(7, "Sandpiper", (0.95, 0.85, 0.60, 1), (0.50, 0.30, 0.15, 1), (2.2, 1.5, 5.0), (1.15, 0.46), 3.2),
    _truck(8, "Granite", (0.50, 0.50, 0.50, 1), (0.15, 0.25, 0.45, 1), (2.3, 1.6, 5.2), (1.15, 0.49), 3.3),
    _truck(9, "Swamp Ox", (0.25, 0.35, 0.15, 1), (0.60, 0.55, 0.35, 1), (2.3, 1.6, 5.4), (1.20, 0.50), 3.4),
    _truck(10, "Red Rover", (0.70, 0.10, 0.10, 1), (0.10, 0.10, 0.10, 1), (2.4, 1.6, 5.5), (1.20, 0.52), 3.5),
    _truck(11, "Iron Goat", (0.30, 0.30, 0.32, 1), (0.85, 0.20, 0.15, 1), (2.4, 1.7, 5.6), (1.25, 0.52), 3.6),
    _truck(12, "Mudlark", (0.40, 0.30, 0.20, 1), (0.95, 0.80, 0.30, 1), (2.4, 1.7, 5.8), (1.25, 0.54), 3.7),
    _truck(13, "Frost Bite", (0.85, 0.92, 0.98, 1), (0.20, 0.40, 0.70, 1), (2.5, 1.7, 6.0), (1.30, 0.54), 3.8),
    _truck(14, "Canyon King", (0.80, 0.45, 0.20, 1), (0.30, 0.20, 0.10, 1), (2.5, 1.8, 6.1), (1.30, 0.55), 3.9),
    _truck(15, "Stormhauler", (0.20, 0.20, 0.45, 1), (0.80, 0.80, 0.85, 1), (2.6, 1.8, 6.3), (1.35, 0.56), 4.0),
    _truck(16, "Juggernaut", (0.15, 0.15, 0.15, 1), (0.95, 0.75, 0.10, 1), (2.6, 1.9, 6.5), (1.40, 0.58), 4.1),
    _truck(17, "Bigfoot", (0.10, 0.50, 0.55, 1), (0.95, 0.95, 0.95, 1), (2.7, 1.9, 6.6), (1.50, 0.63), 4.2),
    _truck(18, "Landslide", (0.60, 0.55, 0.45, 1), (0.40, 0.10, 0.10, 1), (2.8, 2.0, 6.8), (1.55, 0.62), 4.3),
    _truck(19, "Titan", (0.90, 0.55, 0.05, 1), (0.12, 0.12, 0.12, 1), (3.0, 2.1, 7.2), (1.60, 0.65), 4.5),
]
