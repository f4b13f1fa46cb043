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
// caller activates them). `fileLabel` names the file in errors.
SceneLoadResult buildSceneFromJson(Engine& engine, const std::string& jsonText, const std::string& fileLabel);
SceneLoadResult buildSceneFromFile(Engine& engine, const std::string& path);

// Loads a scene text as the engine's current scene at once (tests, tools).
bool loadSceneText(Engine& engine, const std::string& name, const std::string& jsonText, std::string* error = nullptr);

}  // namespace mh
