# The demo sounds, made by code with the makesounds tool.
set(demo_sound_dir ${MILNEA_DEMO_DIR}/sounds)
set(demo_sound_files
  ${demo_sound_dir}/key.wav
  ${demo_sound_dir}/routeset.wav
  ${demo_sound_dir}/step.wav
  ${demo_sound_dir}/announce.wav
  ${demo_sound_dir}/stoprequest.wav
  ${demo_sound_dir}/door.wav
  ${demo_sound_dir}/melody.mid)
add_custom_command(
  OUTPUT ${demo_sound_files}
  COMMAND makesounds ${demo_sound_dir}
  DEPENDS makesounds
  COMMENT "Making the demo sounds"
  VERBATIM)
add_custom_target(demo_sounds ALL DEPENDS ${demo_sound_files})
