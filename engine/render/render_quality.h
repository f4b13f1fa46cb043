// How much the renderer draws, for the speed of the device: a settings screen or the game's
// own frame-time watch turns these down on a slow phone. The defaults are the full picture
// (what every screenshot shows). Read at every frame, so a change shows in the next one;
// values out of range are clamped to the nearest allowed.
#pragma once

namespace mh {

struct RenderQuality {
  // Texels along each side of the sun's shadow map, which covers about 60 m ahead of the
  // camera: 768 is 8 cm a texel. Halving it quarters the map's fill cost and blurs shadow edges;
  // 0 draws no shadows at all (no map, and no lookups in the lit shader). Else 128 to 4096.
  int shadowMapSize = 768;
  // Lookups each lit pixel makes into the shadow map: 1 is one filtered lookup (a 2 by 2 blend
  // by the hardware); 9 a 3 by 3 blend of those, softer edges at about twice the shading cost.
  // Anything else counts as 1.
  int shadowFiltering = 1;
  // Share of the scenery drawn, 0 to 1: trees, rocks and grass tufts dressing the ground (the
  // ground, its far country and everything the truck can touch stay). Thinned evenly and always
  // the same ones, so nothing pops in or out while playing. 0 leaves none.
  float sceneryDensity = 1;
  // Share of particles emitted, 0 to 1: wheel spray, exhaust smoke, splashes, sparks and
  // confetti. Each emitter throws that share of what it would; 0 throws none.
  float particleShare = 1;
  // The 3D view's resolution as a share of the screen's along each axis, 0.25 to 1: below 1 the
  // world is drawn into a smaller picture and stretched over the screen (0.5 shades a quarter of
  // the pixels). The UI is always drawn at the screen's own resolution, so text stays sharp.
  float renderScale = 1;
};

}  // namespace mh
