# The layers of the program and which may include which: the one place that
# says so. Dependencies point downward (app -> windows -> controls, sound ->
# platform); CheckLayers.cmake holds every #include of src/ and tools/ to it.

# Folder prefix = layer; the first prefix that matches a file wins.
set(MILNEA_LAYER_FOLDERS
  "src/platform/seiriken/=seiriken"
  "src/platform/widgets/=platform"
  "src/platform/dialogs/=platform"
  "src/platform/=platform_core"
  "src/core/=core"
  "src/controls/=controls"
  "src/sound/=sound"
  "src/settings/=settings"
  "src/route/=route"
  "src/gtfs/=gtfs"
  "src/board/=board"
  "src/ticket/=ticket"
  "src/app/=app"
  "tools/hy3tool/=hy3tool"
  "tools/demoini/=demoini"
  "tools/=tools")

# What each layer may include besides its own files.
set(MILNEA_LAYER_ALLOWS_platform_core "")
set(MILNEA_LAYER_ALLOWS_platform platform_core)
set(MILNEA_LAYER_ALLOWS_seiriken platform_core platform)
set(MILNEA_LAYER_ALLOWS_core platform_core)
set(MILNEA_LAYER_ALLOWS_controls platform_core platform)
set(MILNEA_LAYER_ALLOWS_sound platform_core platform core)
set(MILNEA_LAYER_ALLOWS_settings platform_core platform core seiriken controls)
set(MILNEA_LAYER_ALLOWS_route platform_core platform core controls sound settings)
set(MILNEA_LAYER_ALLOWS_board platform_core platform core controls settings gtfs)
set(MILNEA_LAYER_ALLOWS_ticket platform_core platform core seiriken controls settings)
set(MILNEA_LAYER_ALLOWS_app
  platform_core platform seiriken core controls sound settings route board ticket gtfs)
# Fare data as CSV and routes from GTFS feeds: Qt Core only, for hy3tool and
# the program's import dialog alike.
set(MILNEA_LAYER_ALLOWS_gtfs platform_core core)
# The fare data tool runs without windows: the cores only.
set(MILNEA_LAYER_ALLOWS_hy3tool platform_core core gtfs)
# The demo settings tool takes the built-in defaults from the real board, as
# the program saves them: it composes windows as the app does.
set(MILNEA_LAYER_ALLOWS_demoini
  platform_core platform seiriken core controls sound settings board app)
set(MILNEA_LAYER_ALLOWS_tools platform_core platform seiriken core controls sound settings)
