# Shared build settings for our own targets.

function(sonvelt_target_options target)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0601 WINVER=0x0601 _USE_MATH_DEFINES)
  # -Wrestrict misfires on std::string inside GCC 12's own headers at -O2; event
  # handlers take the sender and the event's arguments whether they use them or not.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-missing-field-initializers -Wno-restrict -Wno-unused-parameter>
                                           $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
  if(SONVELT_WERROR)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX,C>:-Werror>)
  endif()
endfunction()

# Compile time. Most of what each source reads is the Windows headers (with the
# compiler's intrinsics): they are precompiled once per build folder. The
# standard library's are not: GCC 12 reports its own string code as faulty
# (-Warray-bounds, -Wstringop-overflow) once that code comes from a
# precompiled header, whose system headers it no longer treats as such; nor
# are the project's own, which change daily. The C++ sources of a target are
# compiled in batches of a few, each batch one translation unit, so that the
# project's headers and the templates they use are read once per batch.
# SONVELT_UNITY=OFF compiles every source on its own. A source whose file-local
# names clash with another's in the same batch ("redefinition of
# '{anonymous}::...'") is listed below, or sets SKIP_UNITY_BUILD_INCLUSION in
# its folder's CMakeLists.txt before the target is made, and compiles alone.
option(SONVELT_UNITY "Compile the C++ sources of a target in batches" ON)
set(SONVELT_UNITY_BATCH_SIZE 8 CACHE STRING "C++ sources per batch")
# Libraries whose sources by convention share file-local names (the flag of a
# class registration, the suite's unit record) compile each source alone.
set(SONVELT_UNITY_ALONE_TARGETS skins packages deaudio suite_common suite_navbar)
# Sources, relative to the source root, whose file-local names clash with a
# neighbour's in their batch, or whose definitions a test
# program replaces with its own (framework/MemoryManager.cpp, the global
# operator new): in a batch, the library member that the linker must leave
# out would hold code it needs. A source with a "using namespace" of its own at
# file level is always compiled alone: it would change what names mean in the
# sources after it.
set(SONVELT_UNITY_ALONE_SOURCES
    cd/LocalCDDB.cpp engine/document/TAudioEditor2Edit.cpp engine/files/WavChunks.cpp engine/dsp/Phaser.cpp
    framework/MemoryManager.cpp
    net/Md5.cpp
    suite/bars/BarItems.cpp suite/bars/BarPainterBars.cpp
    tests/app_main/MenuMouseTest.cpp tests/app_main/UndoStepsTest.cpp tests/app_main/UnreadFileTest.cpp
    tests/engine/FrequencyViewTest.cpp
    tests/framework_streams/RoundTripTest.cpp tests/skins_png/PngButtonTest.cpp
    tests/skins_png/PngKeyAndGammaTest.cpp tests/suite_common/StreamingTest.cpp
    tests/suite_common_more/DateTextTest.cpp tests/suite_common_more/StylesTest.cpp)
# Angle-bracket names keep build paths out of the precompiled header, so that a
# clone in another folder still hits the compiler cache.
set(SONVELT_PCH_HEADERS windows.h)
# Test sources are compiled with less optimisation and only line tables for
# debugging (enough for crash backtraces) than the code they test, which
# keeps its own flags.
set(SONVELT_TEST_OPTIONS $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo>>:-O1 -g1>)

# _sonvelt_pch_target(name HEADERS...): the target whose precompiled header
# other targets of the same compile options reuse.
function(_sonvelt_pch_target name)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/pch/Stub.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  sonvelt_target_options(${name})
  set(headers "")
  foreach(h IN LISTS ARGN)
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${h}$<ANGLE-R>>")
  endforeach()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# _sonvelt_batches(out_var target sources...): the sources, with the C++ files of
# the source tree that may share a batch replaced by generated batch files.
function(_sonvelt_batches out target)
  set(result "")
  set(batchable "")
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
    get_source_file_property(alone "${src}" SKIP_UNITY_BUILD_INCLUSION)
    if(target IN_LIST SONVELT_UNITY_ALONE_TARGETS OR rel IN_LIST SONVELT_UNITY_ALONE_SOURCES)
      set(alone ON)
    elseif(abs MATCHES "\\.cpp$")
      file(STRINGS "${abs}" using REGEX "^using namespace")
      if(using)
        set(alone ON)
      endif()
    endif()
    if(SONVELT_UNITY AND abs MATCHES "\\.cpp$" AND NOT rel MATCHES "^\\.\\./" AND NOT alone)
      list(APPEND batchable "${rel}")
    else()
      list(APPEND result "${src}")
    endif()
  endforeach()
  list(LENGTH batchable count)
  set(index 0)
  set(batch 0)
  set(content "")
  foreach(rel IN LISTS batchable)
    # Paths relative to the source root, found through its include folder, so
    # that the batch reads the same in every clone.
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR full "${index} % ${SONVELT_UNITY_BATCH_SIZE}")
    if(full EQUAL 0 OR index EQUAL count)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch${batch}.cpp)
      file(GENERATE OUTPUT ${file} CONTENT "// Made by the build: these sources compile as one unit.\n${content}")
      # A type of one source's anonymous namespace used in a class of that source
      # is no fault, though the source is now an included file.
      set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
      list(APPEND result ${file})
      math(EXPR batch "${batch} + 1")
      set(content "")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# sonvelt_add_library(name SOURCES... [LIBS ...])
function(sonvelt_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  _sonvelt_batches(sources ${name} ${A_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  sonvelt_target_options(${name})
  target_precompile_headers(${name} REUSE_FROM sonvelt_pch)
endfunction()

# Executables run with nothing beside them: static runtime. Sections start on
# page boundaries in the file as in memory, so that the loader can map them
# rather than read the whole image (debug information included) at each start.
function(sonvelt_link_options target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--file-alignment,4096)
endfunction()

# sonvelt_add_test(name SOURCES... [LIBS ...] [GUI]): one GoogleTest executable,
# listed in test-list.txt for scripts/test. Tests needing an own main() pass NOMAIN.
# Sources of the libraries named here (code under test built into the test
# program) are compiled as the libraries are, in a target "<name>_code".
function(sonvelt_add_test name)
  cmake_parse_arguments(A "NOMAIN" "" "SOURCES;LIBS" ${ARGN})
  set(test_sources "")
  set(code_sources "")
  foreach(src IN LISTS A_SOURCES)
    get_filename_component(abs "${src}" ABSOLUTE)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
    if(rel MATCHES "\\.(cpp|c)$" AND NOT rel MATCHES "^tests/")
      list(APPEND code_sources "${src}")
    else()
      list(APPEND test_sources "${src}")
    endif()
  endforeach()
  _sonvelt_batches(test_sources ${name} ${test_sources})
  add_executable(${name} ${test_sources})
  if(code_sources)
    _sonvelt_batches(code_sources ${name}_code ${code_sources})
    add_library(${name}_code OBJECT ${code_sources})
    target_include_directories(${name}_code PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name}_code PRIVATE ${A_LIBS})
    sonvelt_target_options(${name}_code)
    target_precompile_headers(${name}_code REUSE_FROM sonvelt_pch)
    target_link_libraries(${name} PRIVATE ${name}_code)
  endif()
  if(A_NOMAIN)
    target_link_libraries(${name} PRIVATE gtest gmock ${A_LIBS})
  else()
    target_link_libraries(${name} PRIVATE gtest_main gmock ${A_LIBS})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  sonvelt_target_options(${name})
  target_compile_options(${name} PRIVATE ${SONVELT_TEST_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM sonvelt_test_pch)
  sonvelt_link_options(${name})
  set_property(GLOBAL APPEND PROPERTY SONVELT_TESTS ${name})
endfunction()

function(sonvelt_write_test_list)
  get_property(tests GLOBAL PROPERTY SONVELT_TESTS)
  set(lines "")
  foreach(t IN LISTS tests)
    string(APPEND lines "$<TARGET_FILE:${t}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-list.txt CONTENT "${lines}")
endfunction()

# sonvelt_glob_library(name [RECURSE] [LIBS ...]): a library of every .cpp/.c in the
# calling folder, so that adding a file needs no edit here.
function(sonvelt_glob_library name)
  cmake_parse_arguments(A "RECURSE" "" "LIBS" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_LIBS})
    return()
  endif()
  sonvelt_add_library(${name} SOURCES ${srcs} LIBS ${A_LIBS})
endfunction()

# sonvelt_add_bench(name SOURCES... [LIBS ...]): a benchmark program, not built by default.
function(sonvelt_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  sonvelt_target_options(${name})
  sonvelt_link_options(${name})
endfunction()

# sonvelt_add_forms(target FORMS file...): converts our form text files into the
# binary component stream at build time and links each into target as an RCDATA
# resource named after the file ("MainSuite.form" -> "MainSuite"), which
# ReadComponentRes reads.
function(sonvelt_add_forms target)
  cmake_parse_arguments(A "" "" "FORMS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  set(lines "")
  set(streams "")
  foreach(form IN LISTS A_FORMS)
    get_filename_component(source ${form} ABSOLUTE)
    get_filename_component(name ${form} NAME_WE)
    set(stream ${dir}/${name}.bin)
    # The converter runs in a Wine prefix of its own, so that its Wine server,
    # started without a display, is never the one a program or test then joins.
    add_custom_command(OUTPUT ${stream}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                       COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${SONVELT_TOOLS_WINEPREFIX}
                               ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:sonvelt_formtext> ${source} ${stream}
                       DEPENDS ${source} sonvelt_formtext
                       COMMENT "Converting form text ${form}" VERBATIM)
    string(APPEND lines "${name} RCDATA \"${stream}\"\n")
    list(APPEND streams ${stream})
  endforeach()
  set(rc ${dir}/forms.rc)
  file(WRITE ${rc}.in "${lines}")
  configure_file(${rc}.in ${rc} COPYONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${streams}")
  target_sources(${target} PRIVATE ${rc})
endfunction()

# sonvelt_add_drawn_resources(target SOURCE_DIR dir): the cursors, bitmaps and texts
# of a library. Every dir/draw_*.py draws its pictures into one build folder, where
# the dir/*.rc scripts find them. The resources reach every program that links
# target (a resource object in a static library would never be pulled in).
function(sonvelt_add_drawn_resources target)
  cmake_parse_arguments(A "" "SOURCE_DIR" "" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(res_dir ${CMAKE_CURRENT_BINARY_DIR}/res)
  file(GLOB draw_scripts CONFIGURE_DEPENDS ${A_SOURCE_DIR}/draw_*.py)
  file(GLOB rc_files CONFIGURE_DEPENDS ${A_SOURCE_DIR}/*.rc)
  set(stamps "")
  foreach(script IN LISTS draw_scripts)
    get_filename_component(stem ${script} NAME_WE)
    set(stamp ${res_dir}/${stem}.stamp)
    add_custom_command(OUTPUT ${stamp}
                       COMMAND ${Python3_EXECUTABLE} ${script} ${res_dir}
                       COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                       DEPENDS ${script}
                       COMMENT "Drawing ${stem}")
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(${target}_assets DEPENDS ${stamps})
  add_library(${target}_res OBJECT ${rc_files})
  target_include_directories(${target}_res PRIVATE ${res_dir} ${A_SOURCE_DIR})
  set_source_files_properties(${rc_files} PROPERTIES OBJECT_DEPENDS "${stamps}")
  add_dependencies(${target}_res ${target}_assets)
  target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${target}_res>)
endfunction()

# sonvelt_delay_import(lib dll): a target "delay_<lib>" to link in place of <lib>:
# the DLL loads at the first call into it instead of before the program starts.
# For system DLLs that not every program calls, or not before its main window
# shows (file dialogs, printers, the codecs' random numbers, the common controls,
# the shell, COM, sound, themes, and the window and drawing systems themselves):
# under Wine each costs milliseconds of every start, and a converter that opens
# no window needs none of them. Functions only: a DLL's data cannot be imported
# so.
function(sonvelt_delay_import lib dll)
  find_library(SONVELT_IMPORT_${lib} NAMES ${lib} REQUIRED)
  set(def ${CMAKE_BINARY_DIR}/delay/${lib}.def)
  set(out ${CMAKE_BINARY_DIR}/delay/lib${lib}_delay.a)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delay
    COMMAND sh -c "{ echo 'LIBRARY ${dll}'; echo EXPORTS; ${CMAKE_NM} -g --defined-only '${SONVELT_IMPORT_${lib}}' | sed -n 's/.* I __imp_//p' | sort -u; } > '${def}'"
    COMMAND ${CMAKE_DLLTOOL} --def ${def} --dllname ${dll} --output-delaylib ${out}
    DEPENDS ${SONVELT_IMPORT_${lib}} VERBATIM)
  add_custom_target(delay_${lib}_lib DEPENDS ${out})
  add_library(delay_${lib} STATIC IMPORTED GLOBAL)
  set_target_properties(delay_${lib} PROPERTIES IMPORTED_LOCATION ${out})
  add_dependencies(delay_${lib} delay_${lib}_lib)
endfunction()
