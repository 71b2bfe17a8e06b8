// Builds and links against both libraries from outside the repository.
#include "common/GlobalUtility.h"
#include "engine/scene/Director.h"

int main() {
    engine::Director::getInstance()->mainLoop(0.0);
    GlobalUtility::initialize();
    return GlobalUtility::screenWidth() > 0.0f ? 0 : 1;
}
