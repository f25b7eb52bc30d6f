# Plants each include the layering forbids in a copy of a small tree in the
# system's shape and expects the configure step to refuse it with the reason;
# the tree as it is must pass.
#   cmake -DSCRATCH=<empty folder> -P IncludeCheckTest.cmake
cmake_minimum_required(VERSION 3.25)
set(fixture ${CMAKE_CURRENT_LIST_DIR}/include-fixture)
set(kov_cmake ${CMAKE_CURRENT_LIST_DIR}/..)
set(failures "")

# case(name expected FILE line [FILE line]...): configures a copy with each
# line appended to its file; expected is a regular expression the refusal
# must match, or PASS.
function(case name expected)
    set(tree ${SCRATCH}/${name})
    file(REMOVE_RECURSE ${tree})
    file(COPY ${fixture}/ DESTINATION ${tree})
    set(plants ${ARGN})
    while(plants)
        list(POP_FRONT plants file line)
        file(APPEND ${tree}/${file} "${line}\n")
    endwhile()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -G Ninja
            -DKOV_CMAKE=${kov_cmake}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \n]+" " " output "${output}")  # the message is wrapped
    if(expected STREQUAL "PASS")
        if(NOT result EQUAL 0)
            set(failures "${failures}\n${name}: refused:\n${output}" PARENT_SCOPE)
        endif()
    elseif(result EQUAL 0)
        set(failures "${failures}\n${name}: passed" PARENT_SCOPE)
    elseif(NOT output MATCHES "${expected}")
        set(failures "${failures}\n${name}: refused for another reason (expected '${expected}'):\n${output}"
            PARENT_SCOPE)
    endif()
endfunction()

case(as_it_is PASS)
case(subfolder_that_is_no_library
    "src/indicators/Indicator.cpp \\(indicators\\) includes chart/tools/DrawingTool.h of chart, which it does not link"
    src/indicators/Indicator.cpp "#include \"chart/tools/DrawingTool.h\"")
case(lone_header
    "src/marketdata/TradingInterface.h \\(marketdata\\) includes controlpanel/ControlFrm.h of controlpanel"
    src/marketdata/TradingInterface.h "#include \"controlpanel/ControlFrm.h\"")
case(back_end_header
    "includes trading/backends/gvx/apiGVX.h of trading, which it does not link"
    src/marketdata/DrawnData.cpp "#include \"trading/backends/gvx/apiGVX.h\"")
case(angle_brackets
    "includes indicators/Indicator.h of indicators, which it does not link"
    src/marketdata/DrawnData.cpp "#include <indicators/Indicator.h>")
case(new_link_up_the_layers
    "src/marketdata/DrawnData.cpp \\(marketdata\\) includes chart/CChart.h of chart, a layer above it"
    src/marketdata/CMakeLists.txt "target_link_libraries(marketdata INTERFACE chart)"
    src/marketdata/DrawnData.cpp "#include \"chart/CChart.h\"")
case(other_library_of_the_folder
    "includes dialogs/SymbolDialog.h of dialogs, which it does not link"
    src/dialogs/LookupReply.cpp "#include \"dialogs/SymbolDialog.h\"")
case(unlisted_header_of_two_libraries
    "src/dialogs/Unlisted.h is listed by none of the libraries of its folder"
    src/dialogs/Unlisted.h "#pragma once")
# Resources compiled to code make a library of generated sources beside the
# folder's own: the folder's lone headers stay its own library's.
case(library_of_generated_sources PASS
    src/marketdata/CMakeLists.txt
    "add_library(marketdata_resources OBJECT \${CMAKE_CURRENT_BINARY_DIR}/qrc_marketdata.cpp)"
    src/marketdata/CMakeLists.txt
    "set_source_files_properties(\${CMAKE_CURRENT_BINARY_DIR}/qrc_marketdata.cpp PROPERTIES GENERATED TRUE)"
    src/marketdata/CMakeLists.txt
    "set_target_properties(marketdata_resources PROPERTIES LINKER_LANGUAGE NONE)")
case(folder_in_no_row
    "news \\(src/news\\) is in no row of the layer order"
    src/CMakeLists.txt "add_subdirectory(news)"
    src/news/CMakeLists.txt "add_library(news INTERFACE Feed.cpp)"
    src/news/Feed.cpp "")

if(failures)
    message(FATAL_ERROR "The include check let through or refused wrongly:${failures}")
endif()
