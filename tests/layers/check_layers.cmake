# The include graph of the module's layers, read from the sources' #include lines:
#   runtime <- usercontext <- tree <- launch <- menu <- module
# A file includes from its own layer and the layers before it, never from one after it;
# qtview includes from runtime and search alone, and no layer includes qtview or Qt
# itself; no header includes the whole JSON library. search (the quick search's matching) is plain data beside the layers: it
# includes no layer, and only the view may include it. The tree
# is a model: of runtime it uses only the plain parts (texts, queues, the upper-case
# rule), never the window, its events, codes or threads.
# Above the module sit the libraries of its programs and tests (the headless driver, the
# trace, the scenario runner, the demo's parts that need no Qt, the explainer, the
# command line): each
# may include the module's layers and the few libraries of its own row named below,
# nothing else; no layer of the module includes them, and nothing under src/ includes the
# programs in app/ or tools/.
# Usage: cmake -DSOURCE_DIR=<the folder that holds the layers' folders> -P check_layers.cmake
# Prints one line per wrong edge and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "check_layers: SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

set(layers runtime usercontext tree launch menu module)
# What the tree may take from runtime. A new plain header that the tree needs goes here;
# anything that knows a window does not.
set(tree_runtime_headers fixed_text.hpp record_queue.hpp latin1.hpp)

# The libraries above the module, each with the others of them it may include.
set(above driver trace scenario demo explain cli)
set(above_uses_driver "")
set(above_uses_trace "")
set(above_uses_scenario driver trace)
set(above_uses_demo "")
# The explainer reads its contexts with the demo's profile and the scenario runner.
set(above_uses_explain demo scenario driver trace)
set(above_uses_cli "")
# The programs' folders: they include the libraries, never the other way.
set(programs app tools)

set(wrong 0)
set(files_read 0)
foreach(layer IN LISTS layers above ITEMS qtview search)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${SOURCE_DIR}/${layer}/*.hpp" "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h")
  list(FIND layers ${layer} rank)
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1;\\2" parts "${line}")
      list(GET parts 0 bracket)
      list(GET parts 1 target)
      set(reason "")
      if(bracket STREQUAL "<")
        if(NOT layer STREQUAL "qtview" AND target MATCHES "^Q[A-Za-z]*(/|$)")
          set(reason "Qt belongs to the view")
        elseif(target STREQUAL "nlohmann/json.hpp" AND source MATCHES "\\.(hpp|h)$")
          set(reason "the JSON library stays in the files that read or write JSON (a header names it through json_fwd.hpp)")
        endif()
      elseif(NOT target MATCHES "/")
        get_filename_component(here "${source}" DIRECTORY)
        if(NOT EXISTS "${here}/${target}")
          set(reason "no header beside it; name a layer's header by its folder")
        endif()
      else()
        string(REGEX REPLACE "/.*$" "" to "${target}")
        list(FIND layers ${to} to_rank)
        if(to STREQUAL layer)
          # within the layer
        elseif(to IN_LIST programs)
          set(reason "a library never includes the programs in app/ or tools/")
        elseif(to STREQUAL "qtview")
          set(reason "only the view knows the view")
        elseif(layer STREQUAL "search")
          set(reason "the quick search depends on no layer")
        elseif(to STREQUAL "search")
          if(NOT layer STREQUAL "qtview")
            set(reason "only the view uses the quick search")
          endif()
        elseif(layer STREQUAL "qtview")
          if(NOT to STREQUAL "runtime")
            set(reason "the view depends on runtime and search only")
          endif()
        elseif(to IN_LIST above)
          if(NOT to IN_LIST above_uses_${layer})
            if(layer IN_LIST above)
              set(reason "'${layer}' does not build on '${to}'")
            else()
              set(reason "the module's layers know nothing of the libraries above them")
            endif()
          endif()
        elseif(to STREQUAL "kwomd")
          if(NOT layer STREQUAL "module")
            set(reason "the exported interface is the module's")
          endif()
        elseif(layer IN_LIST above AND NOT to_rank EQUAL -1)
          # a library above the module uses any of its layers
        elseif(to_rank EQUAL -1)
          set(reason "'${to}' is no layer of the module")
        elseif(to_rank GREATER rank)
          set(reason "'${layer}' comes before '${to}': the arrow points back up")
        endif()
        if(reason STREQUAL "" AND layer STREQUAL "tree" AND to STREQUAL "runtime")
          string(REGEX REPLACE "^runtime/" "" header "${target}")
          if(NOT header IN_LIST tree_runtime_headers)
            string(JOIN ", " allowed ${tree_runtime_headers})
            set(reason "the tree knows no window code (of runtime it uses ${allowed})")
          endif()
        endif()
      endif()
      if(NOT reason STREQUAL "")
        message("wrong include: ${shown} -> ${target}: ${reason}")
        math(EXPR wrong "${wrong} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "check_layers: no sources under ${SOURCE_DIR}")
endif()
if(wrong GREATER 0)
  message(FATAL_ERROR "check_layers: ${wrong} wrong include(s) in ${files_read} files")
endif()
message("check_layers: ${files_read} files, every include points down a layer")
