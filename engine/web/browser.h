// The game in a browser tab (the WebAssembly build). SDL2 serves the canvas (WebGL 2, its
// size following the page and devicePixelRatio), touch with the browser's finger ids, the
// mouse, keys and Web Audio; this is what SDL cannot do there:
//   - the frame loop belongs to the browser: each animation frame runs one engine frame of the
//     real time since the last (capped as natively), and returns;
//   - the save: its folder is kept in the browser's IndexedDB (web/save.js mounts it and loads
//     it before the game starts). After a frame that wrote to the folder (the Prefs commit),
//     the folder is flushed, and no further frame runs, so no further input is read, until the
//     browser says the flush is stored: what a frame committed survives a reload, a closed tab
//     and a killed browser;
//   - a hidden tab stops the frames and suspends the sound; shown again, both go on from where
//     they were (the hidden time is not played);
//   - the page's export and import buttons call into the running game (exportSave/importSave
//     on the running store), so they work on the save the game has open.
#pragma once

#ifdef __EMSCRIPTEN__

namespace mh {

class Engine;
class GameWindow;

// Starts the browser's frame loop on this engine and window, and returns at once (main then
// returns and the page keeps running). Both must live as long as the page.
void runInBrowser(Engine& engine, GameWindow& window);

}  // namespace mh

#endif
