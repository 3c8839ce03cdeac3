# The layers of the program and which may include which: the one place that
# says so. Dependencies point downward (app -> ui -> widgets, sound -> core ->
# platform); CheckLayers.cmake holds every #include of src/ and tools/ to it.

# Folder prefix = layer; the first prefix that matches a file wins.
set(MILNEA_LAYER_FOLDERS
  "src/platform/seiriken/=seiriken"
  "src/platform/widgets/=platform"
  "src/platform/dialogs/=platform"
  "src/platform/=platform_core"
  "src/core/=core"
  "src/widgets/=widgets"
  "src/sound/=sound"
  "src/record/=record"
  "src/settings/=settings"
  "src/gtfs/=gtfs"
  "src/ui/=ui"
  "src/app/=app"
  "tools/hy3tool/=hy3tool"
  "tools/demoini/=demoini"
  "tools/=tools")

# What each layer may include besides its own files.
set(MILNEA_LAYER_ALLOWS_platform_core "")
set(MILNEA_LAYER_ALLOWS_platform platform_core)
set(MILNEA_LAYER_ALLOWS_seiriken platform_core platform)
# The operation: Qt Core only, no widget, no sound framework.
set(MILNEA_LAYER_ALLOWS_core platform_core)
set(MILNEA_LAYER_ALLOWS_sound platform_core platform core)
# Recording: the board's pictures (Qt Gui images, no widget) and every sound
# the sound layer reports, encoded by GStreamer.
set(MILNEA_LAYER_ALLOWS_record platform_core core sound)
set(MILNEA_LAYER_ALLOWS_widgets platform_core platform)
# The settings file and codec work on the options and the board's state.
set(MILNEA_LAYER_ALLOWS_settings platform_core core)
# Fare data as CSV and routes from GTFS feeds: Qt Core only, for hy3tool and
# the program's import dialog alike.
set(MILNEA_LAYER_ALLOWS_gtfs platform_core core)
# The windows draw the core's state; the sound reaches them only through it.
set(MILNEA_LAYER_ALLOWS_ui platform_core platform seiriken core widgets settings gtfs)
set(MILNEA_LAYER_ALLOWS_app platform_core platform seiriken core sound record widgets settings gtfs ui)
# The fare data tool runs without windows: the cores only.
set(MILNEA_LAYER_ALLOWS_hy3tool platform_core core gtfs)
# The demo settings tool writes the program's start values without a window.
set(MILNEA_LAYER_ALLOWS_demoini platform_core core settings app)
set(MILNEA_LAYER_ALLOWS_tools platform_core platform seiriken core widgets sound settings)
