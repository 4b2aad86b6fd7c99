# The fuzz targets and the library each one takes apart; shared by the libFuzzer build
# and the replay tests. A target whose library is not built is left out.
set(KWOMD_FUZZ_TARGETS fuzz_text fuzz_rights fuzz_command_line fuzz_find fuzz_scenario fuzz_profile
    fuzz_safe_save fuzz_stand_in_input fuzz_quick_search)
set(KWOMD_FUZZ_LIBS_fuzz_text kwomd_runtime)
set(KWOMD_FUZZ_LIBS_fuzz_rights kwomd_menu)
set(KWOMD_FUZZ_LIBS_fuzz_command_line kwomd_launch)
set(KWOMD_FUZZ_LIBS_fuzz_find kwomd_tree)
set(KWOMD_FUZZ_LIBS_fuzz_scenario kwomd_scenario)
set(KWOMD_FUZZ_LIBS_fuzz_profile kwomd_demo_profile)
set(KWOMD_FUZZ_LIBS_fuzz_safe_save kwomd_safe_save)
set(KWOMD_FUZZ_LIBS_fuzz_stand_in_input kwomd_standin_input)
set(KWOMD_FUZZ_LIBS_fuzz_quick_search kwomd_search)
