// SpriteHolder: a data asset naming one sprite ({"sprite": "Atlas/paiming1"}). LoadSprite(path)
// reads the asset and returns the sprite's path, ready for Image::sprite; "" (logged) when the
// asset is missing or names none.
#pragma once

#include <string>

class SpriteHolder {
 public:
  static std::string LoadSprite(const std::string& path);
};
