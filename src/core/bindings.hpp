#pragma once
// Every class of the game bound to the linkage name its clip carries in the art.
namespace eng {
class Registry;
}

void bindGameClasses(eng::Registry& registry);
