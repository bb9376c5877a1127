# The one place the version lives: the window, the README, the files' version
# information and the installer all take it from here.
set(HALVOREN_VERSION_MAJOR 0)
set(HALVOREN_VERSION_MINOR 9)
set(HALVOREN_VERSION_PATCH 0)
set(HALVOREN_VERSION "${HALVOREN_VERSION_MAJOR}.${HALVOREN_VERSION_MINOR}.${HALVOREN_VERSION_PATCH}")
set(HALVOREN_VERSION_QUAD "${HALVOREN_VERSION}.0")
set(HALVOREN_PUBLISHER "The Halvoren developers")
set(HALVOREN_COPYRIGHT "Copyright (C) 2026 The Halvoren developers")
