// Scene files: JSON under assets/scenes/. A file holds root objects; each object has a
// name, tag, layer, active flag, transform, components with field values, and children.
//
//   {"scene": "Main", "objects": [
//     {"name": "Menu", "tag": "Main", "layer": "Default", "active": true,
//      "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1], "keep": false,
//      "components": [{"type": "Manager_Main", "enabled": true,
//                      "fields": {"All_car_Prices": [0, 500], "Buy_Btn": "/Menu/UI/Buy"}}],
//      "children": [...]}]}
//
// References name objects by path: "/Root/Child" from a scene root, or relative to the
// object that carries the component ("Child/Sub", "./Child", "../Sibling"). A component
// reference names the object; the component of the field's class is found on it. Calls
// (button events) are lists of {"target": PATH, "call": "Class.operation"} with an
// optional "int", "float", "string" or "bool" argument; {"target": PATH, "call":
// "GameObject.SetActive", "bool": false} shows or hides the target itself. Colours are [r, g, b(, a)] or
// "#rrggbb(aa)". Loading checks every field name, type and reference and fails on the first
// problem, naming the file, the object path, the component and the field.
//
// Scene instances: an object entry with "instance": "trucks/truck_03.json" (a file below the
// scenes' folder) gets that file's content, {"components": [...], "children": [...]}, so one
// file serves every scene that names it. With "deferred": true the content is built the first
// time the object is switched on, and not before: a level that is never played is never
// read. The entry keeps its own keys (name, tag, active, pose, and any components or children
// of its own); "overrides" change the content as it is built:
//   "overrides": [{"path": "ChaseCam", "position": [0, 7.5, -16],
//                  "fields": {"Camera": {"fieldOfView": 70}}}]
// ("path" from the instance's object, "" for the object itself; tag, layer, active, position,
// rotation, scale and component fields). Inside the file, absolute paths name objects of the
// running scene. A reference from elsewhere into an instance not built yet reads as null (a
// call to it is left out) and is read again when that instance is built; a required one is
// an error. A content file that fails is logged and leaves the object as its entry made it.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {

struct SceneLoadResult {
  bool ok = false;
  std::string error;
  std::vector<GameObject*> roots;
};

// Builds the scene's objects into the engine (inside the engine's build bracket: the
// caller activates them). `fileLabel` names the file in errors; instance files are found in
// `sceneDir` (a file's own folder for buildSceneFromFile).
SceneLoadResult buildSceneFromJson(Engine& engine, const std::string& jsonText, const std::string& fileLabel,
                                   const std::string& sceneDir = std::string());
SceneLoadResult buildSceneFromFile(Engine& engine, const std::string& path);

// Loads a scene text as the engine's current scene at once (tests, tools).
bool loadSceneText(Engine& engine, const std::string& name, const std::string& jsonText, std::string* error = nullptr,
                   const std::string& sceneDir = std::string());

}  // namespace mh
