/*
 * Empty defaults, so a layer overrides only what it needs.
 */
#include "game/SceneDelegate.h"

void SceneDelegate::activateDelegates() {}

void SceneDelegate::deactivateDelegates() {}
