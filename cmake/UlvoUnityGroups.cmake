# Unity batches by owner.
#
# In a unity build a batch recompiles whenever any header one of its files includes changes. The
# store's owners each have a header of their own, which only the files that work with that owner
# include; batched by position, the files of all owners shared a few large batches, so a change to
# one owner's header recompiled nearly the whole store. Batched by owner, it recompiles the owners
# that use it.
#
# An owner table is a list of entries "<group>: <prefix> <prefix>...". A file belongs to the group
# of the first entry one of whose prefixes begins its name (the owner's name begins the names of
# its files: MonitorControlWrites.cpp, DeskArrangementSetups.cpp); a file no entry names gets the
# caller's default.

# Sets <out> to the group of <file> in the owner table <entries>, or to "" when no entry names it.
function(ulvo_owner_unity_group out file)
  get_filename_component(name "${file}" NAME)
  foreach(entry IN LISTS ARGN)
    if(NOT entry MATCHES "^([A-Za-z0-9_]+):(.*)$")
      message(FATAL_ERROR "Owner table entry \"${entry}\" is not \"<group>: <prefix>...\"")
    endif()
    set(group "${CMAKE_MATCH_1}")
    separate_arguments(prefixes UNIX_COMMAND "${CMAKE_MATCH_2}")
    foreach(prefix IN LISTS prefixes)
      string(LENGTH "${prefix}" length)
      string(SUBSTRING "${name}" 0 ${length} start)
      if(start STREQUAL prefix)
        set(${out} "${group}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# ulvo_unity_build_by_owner(<target> FOLDER <folder> NAME <name> DEFAULT <group> OWNERS <entry>...)
#
# Batches <target> as ulvo_unity_build does, except that its sources in <folder> (absolute) are
# batched by owner: as "<name>_<group>", with <group> from the owner table OWNERS or DEFAULT. The
# target's other sources keep the batches of ULVO_UNITY_BATCH_SIZE that position gave them (the
# files of <folder> still count in the positions), so that they are batched as before.
function(ulvo_unity_build_by_owner target)
  cmake_parse_arguments(U "" "FOLDER;NAME;DEFAULT" "OWNERS" ${ARGN})
  ulvo_unity_build(${target})
  if(NOT ULVO_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  set(position 0)
  foreach(source IN LISTS sources)
    get_source_file_property(skip "${source}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(skip OR NOT source MATCHES "\\.(cpp|c)$")
      continue()
    endif()
    string(FIND "${source}" "${U_FOLDER}/" at)
    if(at EQUAL 0)
      ulvo_owner_unity_group(group "${source}" ${U_OWNERS})
      if(NOT group)
        set(group "${U_DEFAULT}")
      endif()
      set(group "${U_NAME}_${group}")
    else()
      math(EXPR group "${position} / ${ULVO_UNITY_BATCH_SIZE}")
    endif()
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group}")
    math(EXPR position "${position} + 1")
  endforeach()
endfunction()

# ulvo_read_store_owners(<file> SOURCES <out> TESTS <out>)
#
# Reads the store's list of owners (src/Services/DisplayStore/Owners.txt) into owner tables: SOURCES
# gets one entry per batch of its "owner <Owner> <batch> <start>..." lines, in the order the batches
# first appear, holding the starts of every owner in it; TESTS one entry per "tests <batch> <start>..."
# line. A change to the file configures the build again.
function(ulvo_read_store_owners file)
  cmake_parse_arguments(R "" "SOURCES;TESTS" "" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(STRINGS "${file}" lines REGEX "^(owner|tests)[ \t]")
  set(batches)
  set(tests)
  foreach(line IN LISTS lines)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(LENGTH words count)
    list(GET words 0 kind)
    if(kind STREQUAL "owner" AND count GREATER_EQUAL 4)
      list(GET words 2 batch)
      list(SUBLIST words 3 -1 starts)
      if(NOT batch IN_LIST batches)
        list(APPEND batches "${batch}")
      endif()
      list(APPEND starts_of_${batch} ${starts})
    elseif(kind STREQUAL "tests" AND count GREATER_EQUAL 3)
      list(GET words 1 batch)
      list(SUBLIST words 2 -1 starts)
      string(JOIN " " joined ${starts})
      list(APPEND tests "${batch}: ${joined}")
    else()
      message(FATAL_ERROR "${file}: \"${line}\" is neither \"owner <Owner> <batch> <start>...\" nor \"tests <batch> <start>...\"")
    endif()
  endforeach()
  set(sources)
  foreach(batch IN LISTS batches)
    string(JOIN " " joined ${starts_of_${batch}})
    list(APPEND sources "${batch}: ${joined}")
  endforeach()
  set(${R_SOURCES} "${sources}" PARENT_SCOPE)
  set(${R_TESTS} "${tests}" PARENT_SCOPE)
endfunction()
