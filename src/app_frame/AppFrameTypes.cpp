/*
 * Registers the application frame's two components with the engine, each under its own class name.
 */
#include "app_frame/AppFrameTypes.h"

#include "app_frame/RZApplication.h"
#include "app_frame/RunaGameLauncher.h"
#include "engine/templates/ComponentTypes.h"

void RegisterAppFrameTypes() {
    engine::ComponentTypes::Register<RZApplication>("RZApplication");
    engine::ComponentTypes::Register<RunaGameLauncher>("RunaGameLauncher");
}
