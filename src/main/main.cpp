#include "engine/core/Engine.h"
int main() {
  engine::Engine e;
  for (int i = 0; i < 10; ++i) e.Frame(1.f / 60.f);
  return 0;
}
